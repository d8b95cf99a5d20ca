// GameServer: what the server answers to each request — the endpoints, their checks and their
// responses — apart from how bytes travel (server/http/HttpServer).
//
//   POST /api/sync                     the cloud sync exchange (JSON only, else 415)
//   POST /api/hello                    the daily hello, counted (JSON only, else 415)
//   GET  /seasons.json                 the seasons document
//   GET  /updates/<game>/<file>        update manifests and release files
//   GET  /lexorb/…                     the web version, with its content security policy
//   GET  /healthz                      200 while the database takes writes, else 503
//   OPTIONS *                          CORS preflight
#pragma once

#include "server/hello/HelloCounter.h"
#include "server/http/AnswerDeadlines.h"
#include "server/http/Cors.h"
#include "server/http/Metrics.h"
#include "server/http/RequestHandler.h"
#include "server/http/Response.h"
#include "server/storage/StoreWorkers.h"
#include "server/web/PageFiles.h"
#include "server/web/ReleaseFolder.h"
#include "server/web/SeasonsFile.h"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace lexorb::server {

class GameServer final : public RequestHandler {
public:
    struct Parts {
        std::set<std::string, std::less<>> games;
        StoreWorkers* store { nullptr };
        HelloCounter* hellos { nullptr };
        Metrics* metrics { nullptr };                 // none: failures go uncounted
        std::optional<PageFiles> page;                // none: /lexorb/ answers 404
        std::unique_ptr<SeasonsFile> seasons;         // none: /seasons.json answers 404
        std::optional<ReleaseFolder> releases;        // none: /updates/ answers 404
        std::set<std::string, std::less<>> corsOrigins;
        std::string contentSecurityPolicy;            // of the web version's pages
        // Sync and health answer 503 when the database has not answered within the time-out, timed
        // on `io`. None: they wait for it however long it takes.
        boost::asio::io_context* io { nullptr };
        std::chrono::milliseconds databaseTimeout { 3000 };
    };

    explicit GameServer(Parts parts);

    // Calls `respond` exactly once: at once, or later from a database thread.
    void handle(Request&& request, std::string const& client, Respond respond) override;

    // What one game of an account may hold, about as its JSON is long: far more than the whole
    // catalogue and years of seasons, and small enough that reading, merging and answering it stays
    // cheap. An exchange that would take an account past it is refused with 413 and changes nothing.
    static constexpr std::size_t maxAccountStateBytes = 32 * 1024;

    static constexpr std::string_view pagePrefix = "/lexorb";

    // The requests that write to the database (sync and hello), which a client's rate limit holds.
    static bool writes(Request const& request);

private:
    void sync(Request const& request, std::string const& client, Respond respond);
    Response hello(Request const& request);
    Response seasons(Request const& request);
    Response release(Request const& request, std::string_view rest);
    Response page(Request const& request, std::string_view rest);
    void health(Respond respond);
    Respond withDeadline(Respond respond, std::string_view why);

    Parts m_parts;
    Cors m_cors;
    std::optional<AnswerDeadlines> m_deadlines;   // with an io_context to time them on
};

}
