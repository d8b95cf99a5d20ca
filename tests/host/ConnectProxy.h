// ConnectProxy: a small HTTP proxy for the host's tests that answers every CONNECT by tunnelling to
// one local port, so whatever host name the web view asks for reaches the test's server. It keeps
// the authorities it was asked for. Plain requests (not CONNECT) are refused. Test builds only.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lexorb::test {

class ConnectProxy {
public:
    // Listens on a free port of 127.0.0.1 at once; tunnels go to 127.0.0.1:`targetPort`.
    explicit ConnectProxy(unsigned short targetPort);
    ~ConnectProxy();
    ConnectProxy(ConnectProxy const&) = delete;
    ConnectProxy& operator=(ConnectProxy const&) = delete;

    // 0 when the proxy could not listen.
    unsigned short port() const { return m_port; }
    std::string uri() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // "host:port" of every CONNECT so far, in order.
    std::vector<std::string> asked() const;

private:
    void acceptLoop();
    void tunnel(int client);

    unsigned short m_targetPort;
    unsigned short m_port { 0 };
    int m_listener { -1 };
    std::atomic<bool> m_stopping { false };
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_asked;
    std::vector<std::thread> m_tunnels;
};

}
