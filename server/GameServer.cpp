// The endpoints; see GameServer.h.
#include "server/GameServer.h"

#include "server/sync/Exchange.h"
#include "server/sync/SyncRequest.h"


#include <algorithm>
#include <cctype>

namespace lexorb::server {

namespace {

// HEAD is accepted wherever GET is. The endpoints build the same answer for both, and finish()
// takes the body away.
bool isRead(http::verb method) { return method == http::verb::get || method == http::verb::head; }

// Writes take JSON alone. A form or a text/plain body is what another site's page may POST here
// without asking first (no CORS preflight); refusing them keeps such a page from writing.
bool sentAsJson(Request const& request)
{
    std::string_view type = request[http::field::content_type];
    type = type.substr(0, type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.remove_suffix(1);
    constexpr std::string_view json = "application/json";
    return type.size() == json.size()
        && std::equal(type.begin(), type.end(), json.begin(), [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

Response notJson()
{
    Response response = errorResponse(http::status::unsupported_media_type, "the body must be sent as application/json");
    response.headers().set(http::field::accept, "application/json");
    return response;
}

Response methodNotAllowed(std::string_view allowed)
{
    Response response = errorResponse(http::status::method_not_allowed, "method not allowed");
    // HTTP requires a 405 answer to name the methods that do work.
    response.headers().set(http::field::allow, allowed);
    return response;
}

// A GET answered with 304 when the browser's copy is current.
bool stillFresh(Request const& request, std::string_view etag)
{
    auto tags = request.find(http::field::if_none_match);
    // The header may list several tags or mark one as weak, so the tag is searched for inside each
    // value: `"a", W/"b"` matches the tag `"b"`. Without the header the copy counts as stale.
    return tags != request.end() && tags->value().find(etag) != std::string_view::npos;
}

Response notModified(std::string_view etag, std::string_view cacheControl)
{
    Response response = emptyResponse(http::status::not_modified);
    response.headers().set(http::field::etag, etag);
    response.headers().set(http::field::cache_control, cacheControl);
    return response;
}

// The finishing touches every answer gets: the request's HTTP version, its length, and for HEAD the
// same headers without a body.
void finish(Response& response, unsigned version, bool head)
{
    // The message is one of several kinds, hence the visit. prepare_payload works out
    // Content-Length from the body, so it has to come before the erase below and before the
    // headers are copied for HEAD.
    std::visit([&](auto& message) {
        message.version(version);
        message.prepare_payload();
        // These statuses have no body, and say nothing of its length either.
        if (message.result() == http::status::no_content || message.result() == http::status::not_modified)
            message.erase(http::field::content_length);
    }, response.message);
    if (head && response.bodyBytes() > 0) {
        // Only the headers move to an empty message, and prepare_payload is not run again, since
        // it would reset the length. A HEAD for a 5000-byte file therefore still says
        // Content-Length: 5000.
        TextMessage headers { static_cast<http::status>(response.status()), version };
        for (auto const& field : response.headers())
            headers.set(field.name_string(), field.value());
        response = Response { std::move(headers), nullptr };
    }
}

// About the length of the state's JSON, without writing it.
std::size_t stateBytes(GameState const& state)
{
    std::size_t bytes = 64;   // the daily calendar and the punctuation around it all
    for (std::string const& item : state.inv)
        bytes += item.size() + 3;
    for (auto const& [key, progress] : state.seasons)
        bytes += key.size() + 40 + 3 * (progress.free.size() + progress.prem.size());
    return bytes;
}

}

GameServer::Respond GameServer::withDeadline(Respond respond, std::string_view why)
{
    if (!m_deadlines)
        return respond;
    // A sync answered 503 this way may still be committed later: the device repeats its number, and
    // the repeat applies nothing twice.
    return m_deadlines->guard(std::move(respond), [why = std::string(why)] { return errorResponse(http::status::service_unavailable, why); });
}

GameServer::GameServer(Parts parts)
    : m_parts(std::move(parts))
    , m_cors(m_parts.corsOrigins)
{
    if (m_parts.io)
        m_deadlines.emplace(*m_parts.io, m_parts.databaseTimeout);
}

void GameServer::handle(Request&& request, std::string const& client, Respond respond)
{
    unsigned version = request.version();
    bool head = request.method() == http::verb::head;
    std::string origin(request[http::field::origin]);
    // Every answer, now or from a database thread, leaves through here.
    auto send = [this, version, head, origin, respond = std::move(respond)](Response response) {
        m_cors.decorate(origin, response);
        finish(response, version, head);
        respond(std::move(response));
    };

    std::string_view target = request.target();
    std::string_view path = target.substr(0, target.find('?'));

    if (request.method() == http::verb::options)
        return send(m_cors.preflight(request));
    if (path == "/api/sync") {
        if (request.method() != http::verb::post)
            return send(methodNotAllowed("POST, OPTIONS"));
        if (!sentAsJson(request))
            return send(notJson());
        return sync(request, client, withDeadline(send, "the accounts do not answer in time; try again"));
    }
    if (path == "/api/hello") {
        if (request.method() != http::verb::post)
            return send(methodNotAllowed("POST, OPTIONS"));
        if (!sentAsJson(request))
            return send(notJson());
        return send(hello(request));
    }
    if (path == "/healthz") {
        if (!isRead(request.method()))
            return send(methodNotAllowed("GET, HEAD"));
        return health(withDeadline(send, "the database does not answer in time"));
    }
    if (path == "/seasons.json") {
        if (!isRead(request.method()))
            return send(methodNotAllowed("GET, HEAD, OPTIONS"));
        return send(seasons(request));
    }
    if (path.rfind("/updates/", 0) == 0) {
        if (!isRead(request.method()))
            return send(methodNotAllowed("GET, HEAD, OPTIONS"));
        return send(release(request, path.substr(std::string_view("/updates/").size())));
    }
    if (path == pagePrefix || path.rfind(std::string(pagePrefix) + "/", 0) == 0) {
        if (!isRead(request.method()))
            return send(methodNotAllowed("GET, HEAD"));
        return send(page(request, target.substr(pagePrefix.size())));
    }
    send(errorResponse(http::status::not_found, "no such endpoint"));
}

bool GameServer::writes(Request const& request)
{
    std::string_view target = request.target();
    std::string_view path = target.substr(0, target.find('?'));
    return request.method() == http::verb::post && (path == "/api/sync" || path == "/api/hello");
}

void GameServer::sync(Request const& request, std::string const& client, Respond respond)
{
    auto parsed = parseSyncRequest(request.body(), m_parts.games);
    if (!parsed)
        return respond(errorResponse(http::status::bad_request, parsed.error().message));
    // The answer is made in the transaction and sent only once it has been committed.
    auto answer = std::make_shared<std::optional<ExchangeAnswer>>();
    auto full = std::make_shared<bool>(false);
    std::string player = parsed.value().player;
    auto work = [request = std::move(parsed).value(), answer, full](AccountTransaction& transaction) -> Result<Ok> {
        answer->reset();   // a transaction run again starts afresh
        *full = false;
        auto outcome = runExchange(transaction, request);
        if (!outcome)
            return outcome.error();
        // Refusing the work undoes its writes: a full account stays as it was.
        if (outcome.value() && stateBytes(outcome.value()->state) > maxAccountStateBytes) {
            *full = true;
            return Error { "the account is full" };
        }
        *answer = std::move(outcome).value();
        return Ok {};
    };
    // Run where the store hands its finishes (a network thread, in the program), not on the database
    // thread: writing the answer out is the larger part of an exchange's work.
    auto finish = [answer, full, respond, metrics = m_parts.metrics](Result<Ok> stored) {
        if (*full)
            return respond(errorResponse(http::status::payload_too_large, "the account would hold more than 32 KB for this game"));
        if (!stored && metrics)
            metrics->countStoreError("sync");
        if (!stored)
            return respond(errorResponse(http::status::service_unavailable, "the accounts cannot be reached; try again"));
        if (!*answer)
            return respond(errorResponse(http::status::not_found, "no such player"));
        respond(jsonResponse(http::status::ok, answerText(**answer)));
    };
    if (!m_parts.store->postTransaction(std::move(work), std::move(finish), client, std::move(player)))
        respond(errorResponse(http::status::service_unavailable, "the server is busy; try again"));
}

Response GameServer::hello(Request const& request)
{
    auto parsed = parseHello(request.body(), m_parts.games);
    if (!parsed)
        return errorResponse(http::status::bad_request, parsed.error().message);
    // Reached only by a hello that parsed, so malformed ones are refused without being counted.
    // The day is the UTC one, whatever the server's time zone.
    m_parts.hellos->count(parsed.value(), utcDay());
    return emptyResponse(http::status::no_content);
}

void GameServer::health(Respond respond)
{
    StoreWorkers* workers = m_parts.store;
    bool posted = workers->post([respond, workers, metrics = m_parts.metrics](AccountStore& store) {
        auto written = store.ping();
        if (written)
            return respond(jsonResponse(http::status::ok, R"({"status":"ok"})"));
        workers->reportFailure(written.error());
        if (metrics)
            metrics->countStoreError("health");
        respond(errorResponse(http::status::service_unavailable, "the database cannot take writes"));
    });
    if (!posted)
        respond(errorResponse(http::status::service_unavailable, "the server is busy"));
}

Response GameServer::seasons(Request const& request)
{
    if (!m_parts.seasons)
        return errorResponse(http::status::not_found, "no seasons document");
    // Taken once, so the tag, bytes and date below belong to the same document even if a newer one
    // becomes current meanwhile.
    auto document = m_parts.seasons->current();
    // Short enough that a new document reaches players within minutes; the game itself asks with
    // caching disabled.
    constexpr std::string_view cacheControl = "public, max-age=300";
    if (stillFresh(request, document->etag))
        return notModified(document->etag, cacheControl);
    Response response = sharedResponse(document->bytes, "application/json");
    response.holds = document;   // the document owns the bytes' owner too
    auto& headers = response.headers();
    headers.set(http::field::cache_control, cacheControl);
    headers.set(http::field::etag, document->etag);
    if (!document->lastModified.empty())
        headers.set(http::field::last_modified, document->lastModified);
    return response;
}

Response GameServer::release(Request const& request, std::string_view rest)
{
    // Only the first slash splits: "lexorb/linux.json" gives game "lexorb" and name "linux.json",
    // while "lexorb/a/b" gives name "a/b" and leaves the decision to locate().
    auto slash = rest.find('/');
    if (!m_parts.releases || slash == std::string_view::npos)
        return errorResponse(http::status::not_found, "no such release file");
    std::string_view game = rest.substr(0, slash);
    std::string_view name = rest.substr(slash + 1);
    auto path = m_parts.releases->locate(game, name);
    if (!path)
        return errorResponse(http::status::not_found, "no such release file");
    boost::beast::error_code error;
    http::file_body::value_type body;
    body.open(path->c_str(), boost::beast::file_mode::scan, error);
    // The file can disappear between locate() and here, so a failed open gets the same 404 as an
    // unknown name.
    if (error)
        return errorResponse(http::status::not_found, "no such release file");
    FileMessage message { http::status::ok, request.version() };
    message.set(http::field::content_type, ReleaseFolder::contentType(name));
    // Manifests change in place when a release is published; release files keep their names.
    bool manifest = name.size() > 5 && name.substr(name.size() - 5) == ".json";
    // "no-cache" lets a browser keep the manifest but makes it ask again before each use; other
    // files are reused for an hour without asking.
    message.set(http::field::cache_control, manifest ? "no-cache" : "public, max-age=3600");
    // The open file now belongs to the message, and its content is read from there as the answer
    // is sent.
    message.body() = std::move(body);
    return Response { std::move(message), nullptr };
}

Response GameServer::page(Request const& request, std::string_view rest)
{
    if (!m_parts.page)
        return errorResponse(http::status::not_found, "the web version is not served here");
    // The page's links are relative: without the folder's slash they would point beside it.
    if (rest.empty() || rest.front() == '?') {
        Response response = emptyResponse(http::status::permanent_redirect);
        response.headers().set(http::field::location, std::string(pagePrefix) + "/" + std::string(rest));
        return response;
    }
    PageFile const& file = m_parts.page->resolve(rest);
    PageForm form = file.formFor(request[http::field::accept_encoding]);
    if (stillFresh(request, form.etag)) {
        Response response = notModified(form.etag, file.cacheControl);
        response.headers().set(http::field::vary, "Accept-Encoding");
        return response;
    }
    Response response = sharedResponse(form.bytes, file.contentType);
    auto& headers = response.headers();
    headers.set(http::field::cache_control, file.cacheControl);
    headers.set(http::field::etag, form.etag);
    headers.set(http::field::vary, "Accept-Encoding");
    if (form.coding != ContentCoding::identity)
        headers.set(http::field::content_encoding, contentCodingName(form.coding));
    headers.set("X-Content-Type-Options", "nosniff");
    if (file.carriesPolicy)
        headers.set("Content-Security-Policy", m_parts.contentSecurityPolicy);
    return response;
}

}
