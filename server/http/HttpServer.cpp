// The connections of the server; see HttpServer.h. One Session per connection, all of whose work runs
// on the connection's strand; the handler may answer from a database thread, and the answer is
// posted back onto the strand.
#include "server/http/HttpServer.h"

#include "server/http/ClientShares.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace lexorb::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// How long writing an answer may take before the client counts as gone.
constexpr std::chrono::seconds writeTimeout { 30 };

// Whether the request's Transfer-Encoding is the one framing the server reads: none, or `chunked`
// alone. Any other coding (`gzip`, `chunked, gzip`) leaves the body's end unknown to the parser, which
// would then read the body as the next request.
bool hasReadableFraming(Request const& request)
{
    auto [first, last] = request.equal_range(http::field::transfer_encoding);
    if (first == last)
        return true;
    int codings = 0;
    bool chunked = false;
    for (auto field = first; field != last; ++field) {
        std::string_view value = field->value();
        std::size_t start = 0;
        while (start <= value.size()) {
            std::size_t end = std::min(value.find(',', start), value.size());
            std::string coding;
            for (char c : value.substr(start, end - start))
                if (c != ' ' && c != '\t')
                    coding += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!coding.empty()) {
                ++codings;
                chunked = coding == "chunked";
            }
            start = end + 1;
        }
    }
    return codings == 1 && chunked;
}

// Accepts connections and runs each as a chain of asynchronous steps: a TLS handshake if
// configured, read, hand over to the GameServer, write, log, then read again or close. Each step's
// completion handler starts the next and holds a shared_ptr, so a Session is destroyed once no
// handler refers to it. State is shared by the acceptor and the sessions; its mutex guards the
// stop flag and the session registry. A Session's own fields need no lock because its steps run on
// one strand. This base class lets the registry hold plain and TLS sessions alike.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void closeWhenIdle() = 0;
};

}

struct HttpServer::State : std::enable_shared_from_this<HttpServer::State> {
    State(asio::io_context& io, RequestHandler& handler, AccessLog& log, Options options)
        : io(io)
        , handler(handler)
        , log(log)
        , options(std::move(options))
        , acceptor(asio::make_strand(io))
        , retryTimer(acceptor.get_executor())
        , shares(this->options.handlingPerClient)
    {
    }

    void accept();
    void add(std::shared_ptr<SessionBase> const& session)
    {
        std::lock_guard lock(mutex);
        sessions.emplace(session.get(), session);
    }
    void remove(SessionBase* session)
    {
        std::lock_guard lock(mutex);
        sessions.erase(session);
    }
    bool stopping()
    {
        std::lock_guard lock(mutex);
        return stopped;
    }

    asio::io_context& io;
    RequestHandler& handler;
    AccessLog& log;
    Options options;
    tcp::acceptor acceptor;
    asio::steady_timer retryTimer;
    std::mutex mutex;
    bool stopped { false };
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
    ClientShares shares;   // used only with a limit
};

namespace {

// Every X-Forwarded-For header of a request as one list, in the order the headers came.
std::string forwardedFor(Request const& request)
{
    std::string all;
    for (auto const& field : request)
        if (beast::iequals(field.name_string(), "X-Forwarded-For")) {
            if (!all.empty())
                all += ',';
            all += field.value();
        }
    return all;
}

template<class Stream>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(std::shared_ptr<HttpServer::State> server, Stream stream, std::string remote)
        : m_server(std::move(server))
        , m_stream(std::move(stream))
        , m_remote(std::move(remote))
    {
        // Chunk extensions reach the parser only whole: summed over a request they are held to
        // the header limit, as a stream of small chunks could otherwise carry any amount.
        m_onChunkHeader = [this](std::uint64_t, std::string_view extensions, beast::error_code& error) {
            m_extensionBytes += extensions.size();
            if (m_extensionBytes > HttpServer::maxHeaderBytes) {
                m_framingTooLarge = true;
                error = http::error::bad_chunk_extension;
            }
        };
    }

    // Takes the State mutex, so the last reference to a session must not be dropped while that
    // mutex is held.
    ~Session() override { m_server->remove(this); }

    void run()
    {
        // Moves from the acceptor's strand to the connection's own. This cannot happen in the
        // constructor, since shared_from_this() needs an owning shared_ptr first.
        asio::dispatch(m_stream.get_executor(), [self = this->shared_from_this()] { self->begin(); });
    }

    void closeWhenIdle() override
    {
        asio::dispatch(m_stream.get_executor(), [self = this->shared_from_this()] {
            self->m_closing = true;
            // A request that has begun to arrive is in flight: it is read, answered, and then the
            // connection closes. A connection between requests closes now.
            if (self->m_reading && !(self->m_parser && self->m_parser->got_some()))
                beast::get_lowest_layer(self->m_stream).socket().cancel();
        });
    }

private:
    static constexpr bool isTls = !std::is_same_v<Stream, beast::tcp_stream>;

    void begin()
    {
        if constexpr (isTls) {
            // The handshake gets the full read time-out for itself; the first request then starts
            // with a fresh one.
            beast::get_lowest_layer(m_stream).expires_after(m_server->options.readTimeout);
            m_stream.async_handshake(asio::ssl::stream_base::server,
                [self = this->shared_from_this()](beast::error_code error) {
                    if (error)
                        return self->closeNow();
                    self->readRequest();
                });
        } else {
            readRequest();
        }
    }

    void readRequest()
    {
        if (m_closing)
            return closeGracefully();
        m_parser.emplace();
        m_parser->header_limit(HttpServer::maxHeaderBytes);
        m_parser->body_limit(HttpServer::maxBodyBytes);
        m_parser->on_chunk_header(m_onChunkHeader);
        m_extensionBytes = 0;
        m_framingTooLarge = false;
        beast::get_lowest_layer(m_stream).expires_after(m_server->options.readTimeout);
        m_reading = true;
        http::async_read(m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
    }

    void onRead(beast::error_code error)
    {
        m_reading = false;
        m_started = std::chrono::steady_clock::now();
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::operation_aborted
            || error == asio::error::connection_reset || error == asio::error::eof)
            return closeNow();
        if (error) {
            if (!m_parser->got_some())
                return closeNow();
            // The client broke the protocol: answer once, then close.
            if (error == http::error::body_limit)
                return refuse(http::status::payload_too_large, "the body is larger than 64 KB");
            // The buffer holds at most the header limit: a header, a chunk line or a trailer part
            // that does not fit it is refused, so no framing makes the connection hold more.
            bool headerDone = m_parser->is_header_done();
            if (error == http::error::header_limit || (error == http::error::buffer_overflow && !headerDone))
                return refuse(http::status::request_header_fields_too_large, "the headers are larger than 8 KB");
            if (m_framingTooLarge || error == http::error::buffer_overflow)
                return refuse(http::status::bad_request, "the chunk extensions or trailers are larger than 8 KB");
            return refuse(http::status::bad_request, "the request is not valid HTTP");
        }
        if (!hasReadableFraming(m_parser->get()))
            return refuse(http::status::bad_request, "the only transfer coding taken is chunked");
        Request request = m_parser->release();
        m_keepAlive = request.keep_alive();
        m_method = std::string(request.method_string());
        m_target = std::string(request.target());
        m_version = request.version();
        m_referer = std::string(request[http::field::referer]);
        m_userAgent = std::string(request[http::field::user_agent]);
        m_client = m_server->options.trustedProxies.empty()
            ? m_remote
            : HttpServer::clientAddress(m_remote, forwardedFor(request), m_server->options.trustedProxies);
        if (m_server->options.admit && !m_server->options.admit(m_client, request)) {
            Response response = errorResponse(http::status::too_many_requests, "too many requests; try again in a moment");
            response.headers().set(http::field::retry_after, "1");
            std::visit([&](auto& message) {
                message.version(request.version());
                message.prepare_payload();
            }, response.message);
            return write(std::move(response));
        }
        m_request = std::move(request);
        if (m_server->options.handlingPerClient == 0)
            return handOn();
        // A client past its share waits here, reading nothing more on this connection, until one of
        // its other requests has been handed on.
        auto self = this->shared_from_this();
        if (m_server->shares.enter(m_client, [self] { asio::post(self->m_stream.get_executor(), [self] { self->handOn(); }); }))
            handOn();
    }

    void handOn()
    {
        // The answer may come from another thread; it is written on this connection's strand. The
        // work guard keeps the io_context running while a database thread holds the request.
        auto work = asio::make_work_guard(m_stream.get_executor());
        Request request = std::move(*m_request);
        m_request.reset();
        m_server->handler.handle(std::move(request), m_client, [self = this->shared_from_this(), work](Response response) {
            asio::post(self->m_stream.get_executor(),
                [self, response = std::move(response)]() mutable { self->write(std::move(response)); });
        });
        if (m_server->options.handlingPerClient > 0)
            m_server->shares.leave(m_client);
    }

    // Answers a request that broke the protocol and closes the connection after the answer: what
    // follows in the stream cannot be told apart from the rest of the bad request.
    void refuse(http::status status, std::string_view why)
    {
        m_closing = true;
        m_method = "-";
        m_target = "-";
        m_referer.clear();
        m_userAgent.clear();
        m_client = m_remote;
        Response response = errorResponse(status, why);
        std::visit([](auto& message) { message.prepare_payload(); }, response.message);
        write(std::move(response));
    }

    void write(Response response)
    {
        // Kept in a member because async_write refers to the message until its handler runs.
        m_response = std::move(response);
        // m_closing covers a protocol error or a stop already seen on this strand; stopping()
        // covers a stop whose closeWhenIdle() is still queued. If a client asks for keep-alive
        // during a stop, the result is false, the message says the connection will close, and
        // onWrite() closes it.
        bool keepAlive = m_keepAlive && !m_closing && !m_server->stopping();
        std::visit([&](auto& message) { message.keep_alive(keepAlive); }, m_response->message);
        m_keepAlive = keepAlive;
        beast::get_lowest_layer(m_stream).expires_after(writeTimeout);
        std::visit([this](auto& message) {
            http::async_write(m_stream, message,
                [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
        }, m_response->message);
    }

    void onWrite(beast::error_code error)
    {
        auto took = std::chrono::steady_clock::now() - m_started;
        m_server->log.write({ m_client, m_method, m_target, m_version, m_response->status(), m_response->bodyBytes(), m_referer,
            m_userAgent, took });
        if (m_server->options.metrics)
            m_server->options.metrics->countRequest(m_target, m_response->status(), took);
        m_response.reset();
        if (error)
            return closeNow();
        if (!m_keepAlive)
            return closeGracefully();
        readRequest();
    }

    void closeGracefully()
    {
        if constexpr (isTls) {
            // A TLS shutdown waits for the peer's closing message; a client that never sends one
            // is given up after two seconds.
            beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(2));
            m_stream.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->closeNow(); });
        } else {
            // Half-close, then read what the client still sends until it closes too (a second at
            // most): closing with unread bytes would reset the connection and could destroy the
            // answer before the client has read it.
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            m_stream.expires_after(std::chrono::seconds(1));
            drain();
        }
    }

    void drain()
    {
        // The deadline set before the first call is not renewed here, so a client that keeps
        // sending cannot prolong the drain.
        m_stream.async_read_some(asio::buffer(m_drain), [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                return self->closeNow();
            self->drain();
        });
    }

    void closeNow()
    {
        beast::error_code ignored;
        beast::get_lowest_layer(m_stream).socket().close(ignored);
    }

    std::shared_ptr<HttpServer::State> m_server;
    Stream m_stream;
    std::string m_remote;
    beast::flat_buffer m_buffer { HttpServer::maxHeaderBytes };
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::function<void(std::uint64_t, std::string_view, beast::error_code&)> m_onChunkHeader;
    std::size_t m_extensionBytes { 0 };
    bool m_framingTooLarge { false };
    std::optional<Response> m_response;
    std::optional<Request> m_request;   // read, waiting for the client's turn
    std::string m_client;   // m_remote, or the client a trusted proxy names
    std::string m_method;
    std::string m_target;
    std::string m_referer;
    std::string m_userAgent;
    unsigned m_version { 11 };
    std::chrono::steady_clock::time_point m_started {};
    std::array<char, 4096> m_drain {};
    bool m_reading { false };
    bool m_keepAlive { false };
    bool m_closing { false };
};

template<class Stream>
void startSession(std::shared_ptr<HttpServer::State> const& server, Stream stream, std::string remote)
{
    auto session = std::make_shared<Session<Stream>>(server, std::move(stream), std::move(remote));
    // Registered before it runs, so that a stop can find it from its first step on.
    server->add(session);
    session->run();
}

}

void HttpServer::State::accept()
{
    // Each socket gets a strand of its own: connections can run in parallel while the steps of one
    // stay in order.
    acceptor.async_accept(asio::make_strand(io), [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
        // Returning without another accept() ends the loop. The second test drops a connection
        // that was accepted just as the stop came.
        if (error == asio::error::operation_aborted || self->stopping())
            return;
        if (error) {
            // Out of file descriptors, say: wait a moment instead of spinning on the error.
            std::cerr << "lexorb-server: accepting a connection failed: " << error.message() << std::endl;
            self->retryTimer.expires_after(std::chrono::milliseconds(100));
            // The error is ignored because a cancelled wait is harmless: the stop flag is set
            // before the cancel, so the next accept ends the loop.
            self->retryTimer.async_wait([self](beast::error_code) { self->accept(); });
            return;
        }
        beast::error_code ignored;
        // Sends small answers at once instead of holding them back to be joined with later data.
        socket.set_option(tcp::no_delay(true), ignored);
        auto endpoint = socket.remote_endpoint(ignored);
        // The client may already be gone, in which case its address cannot be read and the log
        // shows "-".
        std::string remote = ignored ? std::string("-") : endpoint.address().to_string();
        if (self->options.tls)
            startSession(self, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *self->options.tls), std::move(remote));
        else
            startSession(self, beast::tcp_stream(std::move(socket)), std::move(remote));
        self->accept();
    });
}

std::string HttpServer::clientAddress(std::string const& peer, std::string_view forwardedFor,
    std::set<std::string, std::less<>> const& trustedProxies)
{
    if (!trustedProxies.contains(peer))
        return peer;
    std::string client = peer;
    // From the right: past every trusted proxy, to the first address none of them is.
    while (!forwardedFor.empty()) {
        std::size_t comma = forwardedFor.rfind(',');
        std::string_view entry = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
            entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t'))
            entry.remove_suffix(1);
        beast::error_code error;
        auto address = asio::ip::make_address(std::string(entry), error);
        if (error)
            return client;
        client = address.to_string();
        if (!trustedProxies.contains(client))
            return client;
    }
    return client;
}

HttpServer::HttpServer(asio::io_context& io, RequestHandler& handler, AccessLog& log, Options options)
    : m_state(std::make_shared<State>(io, handler, log, std::move(options)))
{
}

// Drops only this reference to State; pending handlers keep theirs, so destruction alone does not
// stop the connections.
HttpServer::~HttpServer() = default;

Result<unsigned short> HttpServer::start()
{
    beast::error_code error;
    auto address = asio::ip::make_address(m_state->options.host, error);
    if (error)
        return Error { "not an address to listen on: " + m_state->options.host };
    tcp::endpoint endpoint { address, m_state->options.port };
    tcp::acceptor& acceptor = m_state->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // Each step runs only if the ones before it succeeded, so the message reports the first
    // failure. Address reuse lets a restarted server bind while old connections linger in the
    // system.
    if (!error)
        acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return Error { "cannot listen on " + m_state->options.host + ":" + std::to_string(m_state->options.port) + ": " + error.message() };
    // Asked of the socket, since port 0 in the options becomes a real number only at bind.
    unsigned short port = acceptor.local_endpoint().port();
    asio::dispatch(acceptor.get_executor(), [state = m_state] { state->accept(); });
    return port;
}

void HttpServer::stopGracefully()
{
    // Declared outside the locked block: if one of these is the last reference, releasing it runs
    // ~Session, which locks the same mutex and would deadlock inside.
    std::vector<std::shared_ptr<SessionBase>> live;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
        for (auto const& [key, session] : m_state->sessions)
            if (auto alive = session.lock())
                live.push_back(std::move(alive));
    }
    // The acceptor may be in use on its strand, so it is closed there and not on the calling
    // thread.
    asio::dispatch(m_state->acceptor.get_executor(), [state = m_state] {
        beast::error_code ignored;
        state->acceptor.close(ignored);
        state->retryTimer.cancel();
    });
    for (auto const& session : live)
        session->closeWhenIdle();
}

}
