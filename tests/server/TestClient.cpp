// The tests' HTTP client; see TestClient.h.
#include "tests/server/TestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <poll.h>

namespace lexorb::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Holds one network connection of a TestClient, plain or over TLS, and performs request and answer
// on it synchronously. TestClient::send opens it on first use, keeps it for later requests, and
// drops it after a failed exchange or when the server announces a close, so the following send
// starts afresh. After a successful open exactly one of the two streams is set, and send picks the
// stream by that. sendRaw stands apart: it writes bytes on its own socket without any HTTP
// handling.
struct TestClient::Connection {
    asio::io_context io;
    asio::ssl::context tls { asio::ssl::context::tls_client };
    std::optional<beast::tcp_stream> plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    beast::flat_buffer buffer;

    bool open(unsigned short port, Transport transport)
    {
        beast::error_code error;
        tcp::endpoint endpoint { asio::ip::make_address("127.0.0.1"), port };
        if (transport == Transport::Plain) {
            plain.emplace(io);
            plain->expires_after(std::chrono::seconds(30));
            plain->connect(endpoint, error);
            return !error;
        }
        tls.set_verify_mode(asio::ssl::verify_none);
        secure.emplace(io, tls);
        beast::get_lowest_layer(*secure).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(*secure).connect(endpoint, error);
        if (!error)
            secure->handshake(asio::ssl::stream_base::client, error);
        return !error;
    }

    template<class Stream>
    std::optional<Reply> exchange(Stream& stream, http::request<http::string_body>& request)
    {
        beast::error_code error;
        http::write(stream, request, error);
        if (error)
            return std::nullopt;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        // An answer to HEAD may state a Content-Length though no body follows; without skip the
        // parser would wait for those bytes.
        parser.skip(request.method() == http::verb::head);
        // The buffer belongs to the connection because a read may take in bytes past the end of
        // this answer, and the next exchange has to start with them.
        http::read(stream, buffer, parser, error);
        if (error)
            return std::nullopt;
        auto response = parser.release();
        return Reply { response.result_int(), response.base(), response.body() };
    }
};

TestClient::TestClient(unsigned short port, Transport transport)
    : m_port(port)
    , m_transport(transport)
{
}

TestClient::~TestClient() = default;

// A failure is returned and not retried, so a test can see that the server dropped a kept
// connection.
std::optional<Reply> TestClient::send(http::verb method, std::string const& target, std::string const& body,
    std::vector<std::pair<std::string, std::string>> const& headers)
{
    if (!m_connection) {
        m_connection = std::make_unique<Connection>();
        if (!m_connection->open(m_port, m_transport)) {
            m_connection.reset();
            return std::nullopt;
        }
    }
    http::request<http::string_body> request { method, target, 11 };
    request.set(http::field::host, "127.0.0.1");
    for (auto const& [name, value] : headers)
        request.set(name, value);
    request.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    request.prepare_payload();
    std::optional<Reply> reply = m_connection->plain ? m_connection->exchange(*m_connection->plain, request)
                                                     : m_connection->exchange(*m_connection->secure, request);
    if (!reply || reply->headers[http::field::connection] == "close")
        m_connection.reset();
    return reply;
}

RawOutcome sendRaw(unsigned short port, std::string const& bytes, double patienceSeconds)
{
    asio::io_context io;
    tcp::socket socket(io);
    beast::error_code error;
    socket.connect({ asio::ip::make_address("127.0.0.1"), port }, error);
    RawOutcome outcome;
    // Without a connection the outcome keeps its defaults: nothing received, not closed, 0
    // seconds.
    if (error)
        return outcome;
    asio::write(socket, asio::buffer(bytes), error);
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    char buffer[4096];
    while (elapsed() < patienceSeconds) {
        pollfd wait { socket.native_handle(), POLLIN, 0 };
        // Waits at most 20 ms at a time, so the patience limit is checked even when the server
        // stays silent.
        if (poll(&wait, 1, 20) <= 0)
            continue;
        std::size_t got = socket.read_some(asio::buffer(buffer), error);
        // Asio reports the end of the stream as an error, so an orderly close and a reset both
        // count as closed.
        if (error) {
            outcome.closed = true;
            break;
        }
        outcome.received.append(buffer, got);
    }
    outcome.seconds = elapsed();
    return outcome;
}

}
