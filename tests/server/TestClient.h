// TestClient: a keep-alive HTTP/1.1 client of one server port for the tests, plain or over TLS
// (certificates unchecked: the tests make their own). A request that fails on a kept connection is
// reported as such; the next one connects afresh.
#pragma once

#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <string>

namespace lexorb::server::testing {

struct Reply {
    unsigned status { 0 };
    boost::beast::http::fields headers;
    std::string body;
};

class TestClient {
public:
    enum class Transport { Plain, Tls };
    explicit TestClient(unsigned short port, Transport transport = Transport::Plain);
    ~TestClient();

    // None when the connection failed or the server closed it without an answer.
    std::optional<Reply> send(boost::beast::http::verb method, std::string const& target, std::string const& body = {},
        std::vector<std::pair<std::string, std::string>> const& headers = {});
    std::optional<Reply> get(std::string const& target) { return send(boost::beast::http::verb::get, target); }
    std::optional<Reply> post(std::string const& target, std::string const& body)
    {
        return send(boost::beast::http::verb::post, target, body, { { "Content-Type", "application/json" } });
    }

    struct Connection;

private:
    unsigned short m_port;
    Transport m_transport;
    std::unique_ptr<Connection> m_connection;
};

// Sends raw bytes on a fresh connection and reads until the server closes it or `patience` passes.
// Returns what arrived and whether the server closed the connection.
struct RawOutcome {
    std::string received;
    bool closed { false };
    double seconds { 0 };
};
RawOutcome sendRaw(unsigned short port, std::string const& bytes, double patienceSeconds);

}
