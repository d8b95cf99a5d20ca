// HttpServer: HTTP/1.1 with keep-alive on Boost.Beast, over plain TCP or, given a TLS context, over
// TLS. It reads each request within a time limit and within size limits, hands it to its RequestHandler (the GameServer),
// writes the answer and logs one line. Bad input never reaches the handler:
//   - a request that does not parse gets 400, headers over 8 KB 431, a body over 64 KB 413, and the
//     connection closes; so do chunk extensions or trailers over 8 KB and any transfer coding but
//     chunked alone (400);
//   - a request that has not arrived whole within the read time-out (a header that never ends, a
//     client that went quiet) has its connection closed.
// One client's requests are handed on at most a few at a time (Options::handlingPerClient).
#pragma once

#include "base/Result.h"
#include "server/http/AccessLog.h"
#include "server/http/Metrics.h"
#include "server/http/RequestHandler.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace lexorb::server {

class HttpServer {
public:
    struct Options {
        std::string host;
        unsigned short port { 0 };
        std::chrono::milliseconds readTimeout { 10'000 };
        boost::asio::ssl::context* tls { nullptr };   // none: plain HTTP
        // Whether a whole request from the address goes on to the handler; one refused is answered
        // 429 at once. None: every request does.
        std::function<bool(std::string const& address, Request const&)> admit;
        // Proxies whose X-Forwarded-For is believed, as addresses written by address::to_string().
        std::set<std::string, std::less<>> trustedProxies;
        Metrics* metrics { nullptr };                 // none: nothing counted
        // How many of one client's requests the handler works on at once (see ClientShares); the
        // client's further requests wait for their turn. 0: no limit.
        std::size_t handlingPerClient { 0 };
    };

    // The client behind a request that came from `peer`: the peer itself, unless the peer is a
    // trusted proxy; then the last address in X-Forwarded-For that is not a trusted proxy too (each
    // proxy appends the address it was reached from, so the ones before a trusted proxy's own entry
    // could be anything a client wrote). A value that is not an address is not believed.
    static std::string clientAddress(std::string const& peer, std::string_view forwardedFor,
        std::set<std::string, std::less<>> const& trustedProxies);

    static constexpr std::size_t maxHeaderBytes = 8 * 1024;
    static constexpr std::size_t maxBodyBytes = 64 * 1024;

    HttpServer(boost::asio::io_context& io, RequestHandler& handler, AccessLog& log, Options options);
    ~HttpServer();

    // Binds and starts accepting. Returns the port bound (the one asked for, or a free one for 0).
    [[nodiscard]] Result<unsigned short> start();

    // Stops accepting, closes connections that wait between requests, and lets every request that
    // has begun to arrive finish; each such connection closes after its answer. Once the last one
    // has, the io_context runs out of work. Safe from any thread.
    void stopGracefully();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
