// The tests' CONNECT proxy; see ConnectProxy.h.
#include "tests/host/ConnectProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lexorb::test {

namespace {

// Accepts loopback connections and relays CONNECT tunnels to one fixed local port, whatever
// authority the client names. The constructor binds a listener and starts the accept thread, which
// gives each client a thread that reads the request head, answers it and copies bytes both ways.
// The mutex guards the recorded authorities and the list of threads. An atomic flag stops the
// loops, which poll with a 100 ms timeout so that they notice it.
int loopbackSocket(unsigned short port, bool listen)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    bool ready = listen ? ::bind(fd, raw, sizeof address) == 0 && ::listen(fd, 16) == 0 : ::connect(fd, raw, sizeof address) == 0;
    if (!ready) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, char const* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would end the test process.
        ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}

ConnectProxy::ConnectProxy(unsigned short targetPort)
    : m_targetPort(targetPort)
{
    m_listener = loopbackSocket(0, true);
    if (m_listener < 0)
        return;
    sockaddr_in bound {};
    socklen_t length = sizeof bound;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    // Port 0 let the kernel choose, so the real number is read back before the accept thread
    // starts.
    m_port = ntohs(bound.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

ConnectProxy::~ConnectProxy()
{
    m_stopping = true;
    // The accept thread must end first: it alone appends to m_tunnels, so once it is joined the
    // list can be walked without the mutex, and the listener is closed when nothing polls it any
    // more.
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (auto& tunnel : m_tunnels)
        tunnel.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

std::vector<std::string> ConnectProxy::asked() const
{
    std::lock_guard lock(m_mutex);
    return m_asked;
}

void ConnectProxy::acceptLoop()
{
    while (!m_stopping) {
        pollfd waiting { m_listener, POLLIN, 0 };
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_tunnels.emplace_back([this, client] { tunnel(client); });
    }
}

void ConnectProxy::tunnel(int client)
{
    // The request head: "CONNECT host:port HTTP/1.1", headers, an empty line. Nothing follows it
    // before our answer, so reading up to the empty line takes no tunnel bytes.
    std::string head;
    char byte = 0;
    while (head.size() < 8192 && !head.ends_with("\r\n\r\n")) {
        pollfd waiting { client, POLLIN, 0 };
        // A timeout leaves revents at 0, so no byte is added and the loop tries again; a closed or
        // failed connection makes recv return something other than 1.
        if (m_stopping || (::poll(&waiting, 1, 100) > 0 && ::recv(client, &byte, 1, 0) != 1)) {
            ::close(client);
            return;
        }
        if (waiting.revents & POLLIN)
            head.push_back(byte);
    }
    auto firstSpace = head.find(' ');
    // Without a first space, npos + 1 wraps to 0 and this search finds nothing either, which leads
    // to the refusal.
    auto secondSpace = head.find(' ', firstSpace + 1);
    if (!head.starts_with("CONNECT ") || secondSpace == std::string::npos) {
        std::string const refused = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(client, refused.data(), refused.size());
        ::close(client);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // "CONNECT a.b:443 HTTP/1.1" has its spaces at 7 and 15, so substr(8, 7) keeps "a.b:443".
        // It is recorded before the target is tried, so a request answered with 502 counts too.
        m_asked.push_back(head.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    }
    int server = loopbackSocket(m_targetPort, false);
    std::string const answer = server >= 0 ? "HTTP/1.1 200 Connection established\r\n\r\n" : "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
    if (!sendAll(client, answer.data(), answer.size()) || server < 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    char buffer[16384];
    pollfd ends[2] { { client, POLLIN, 0 }, { server, POLLIN, 0 } };
    while (!m_stopping) {
        if (::poll(ends, 2, 100) <= 0)
            continue;
        bool open = true;
        for (int from = 0; from < 2 && open; ++from) {
            if (!(ends[from].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = ::recv(ends[from].fd, buffer, sizeof buffer, 0);
            // 1 - from is the opposite end. End of stream or an error on either side clears open,
            // which ends both directions.
            open = got > 0 && sendAll(ends[1 - from].fd, buffer, static_cast<std::size_t>(got));
        }
        if (!open)
            break;
    }
    ::close(client);
    ::close(server);
}

}
