// lexorb-server: the maker's game server. Reads its settings (ServerConfig), opens the storage, the
// web version, the seasons file and the release folder, listens, and on SIGTERM or SIGINT finishes
// the requests in flight, writes the last hello counts and exits 0. SIGHUP stores the hello counts
// and opens the access log's file again. Start-up failures exit 1 with the reason on stderr; bad
// options exit 2.
//
// Standard error has the start-up and stop messages and every error; standard output the access log
// when it goes there ("-"). The line "lexorb-server: listening on <url>" is also written to standard
// output when the access log is elsewhere, for launchers that wait for it there.
#include "server/GameServer.h"
#include "server/ServerConfig.h"
#include "server/http/AccessLog.h"
#include "server/http/HttpServer.h"
#include "server/http/RateLimiter.h"
#include "server/http/Metrics.h"
#include "server/storage/PostgresAccountStore.h"
#include "server/storage/SqliteAccountStore.h"
#include "server/storage/SqliteCheckpointer.h"

#include "base/ContentPolicy.h"
#include "meta/seasons/SeasonsFile.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

#include <pthread.h>

namespace {

namespace asio = boost::asio;
using namespace lexorb::server;

// Wires the server together and runs it until it is told to stop. Start-up opens one part after
// another, and the first that fails ends the process through fail(). GameServer and HttpServer
// then work on objects that live in main's frame, so the order of declaration there is also the
// order of lifetimes. The io_context runs the connections, a one-second flush timer and the signal
// handler on several threads, beside a watchdog thread that limits how long a stop may take. After
// the threads have ended, the remaining hello counts and log lines are written.
constexpr std::size_t maxQueuedStoreJobs = 4096;
// After a stop signal, requests in flight get this long before the process ends regardless.
constexpr std::chrono::seconds stopGrace { 20 };

// Returns the exit code so that a caller can write `return fail(...)`; it does not end the process
// itself.
int fail(std::string const& why)
{
    std::cerr << "lexorb-server: " << why << std::endl;
    return 1;
}

StoreWorkers::Opener storeOpener(ServerConfig const& config)
{
    if (!config.postgres.empty())
        return [conninfo = config.postgres, timeout = config.databaseTimeout]() -> lexorb::Result<std::unique_ptr<AccountStore>> {
            auto store = PostgresAccountStore::open(conninfo, timeout);
            if (!store)
                return store.error();
            return std::unique_ptr<AccountStore>(std::move(store).value());
        };
    return [path = config.sqlitePath(), timeout = config.databaseTimeout]() -> lexorb::Result<std::unique_ptr<AccountStore>> {
        auto store = SqliteAccountStore::open(path, SqliteAccountStore::Checkpoints::Elsewhere, timeout);
        if (!store)
            return store.error();
        return std::unique_ptr<AccountStore>(std::move(store).value());
    };
}

// OpenSSL's errors for a file it cannot open say only that it failed; the system says why.
lexorb::Result<lexorb::Ok> readable(std::string const& what, std::string const& path)
{
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        return lexorb::Ok {};
    }
    return lexorb::Error { "cannot read the " + what + " " + path + ": " + std::strerror(errno) };
}

lexorb::Result<std::unique_ptr<asio::ssl::context>> tlsContext(ServerConfig const& config)
{
    for (auto const& [what, path] : { std::pair { "certificate", config.tlsCertificate }, std::pair { "private key", config.tlsKey } })
        if (auto read = readable(what, path); !read)
            return read.error();
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    boost::system::error_code error;
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3
        | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use, error);
    // TLS 1.2 with forward secrecy and AEAD alone: ECDHE with AES-GCM or ChaCha20-Poly1305. Static RSA
    // key exchange and CBC suites are refused; TLS 1.3's suites are all of that kind already.
    if (!error && SSL_CTX_set_cipher_list(context->native_handle(),
                      "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
                      "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305")
            != 1)
        return lexorb::Error { "the TLS library offers none of the TLS 1.2 suites the server uses" };
    if (!error)
        context->use_certificate_chain_file(config.tlsCertificate, error);
    if (error)
        return lexorb::Error { "cannot use the certificate " + config.tlsCertificate + ": " + error.message() };
    context->use_private_key_file(config.tlsKey, asio::ssl::context::pem, error);
    if (error)
        return lexorb::Error { "cannot use the private key " + config.tlsKey + ": " + error.message() };
    return context;
}

// Hands the hello counts made so far to the database; counts that cannot be stored go back, to be
// tried again with the next batch.
void storeHelloCounts(StoreWorkers& store, HelloCounter& hellos, Metrics& metrics)
{
    auto counts = hellos.take();
    if (counts.empty())
        return;
    bool posted = store.post([&store, &hellos, &metrics, counts](AccountStore& connection) {
        if (auto stored = connection.addHelloCounts(counts); !stored) {
            metrics.countStoreError("hello-counts");
            store.reportFailure({ "storing the hello counts (kept for later): " + stored.error().message });
            hellos.restore(counts);
        }
    });
    if (!posted)
        hellos.restore(counts);
}

}

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    auto config = readConfig(std::vector<std::string>(argv + 1, argv + argc), [](char const* name) -> std::optional<std::string> {
        char const* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!config) {
        std::cerr << "lexorb-server: " << config.error().message << std::endl;
        return 2;
    }
    ServerConfig const& settings = config.value();
    if (settings.help) {
        std::cout << usage();
        return 0;
    }

    auto log = AccessLog::open(settings.accessLog);
    if (!log)
        return fail(log.error().message);
    if (settings.postgres.empty()) {
        std::error_code error;
        std::filesystem::create_directories(settings.dataFolder, error);
        if (error)
            return fail("cannot make the data folder " + settings.dataFolder + ": " + error.message());
    }
    auto store = StoreWorkers::start(storeOpener(settings), settings.storeWorkers, maxQueuedStoreJobs,
        settings.postgres.empty() ? StoreWorkers::sqliteBatchBudget : StoreWorkers::batchBudget);
    if (!store)
        return fail(store.error().message);
    std::unique_ptr<SqliteCheckpointer> checkpointer;
    if (settings.postgres.empty()) {
        auto started = SqliteCheckpointer::start(settings.sqlitePath(), {});
        if (!started)
            return fail(started.error().message);
        checkpointer = std::move(started).value();
    }
    HelloCounter hellos;
    Metrics metrics([&store] { return store.value()->queued(); });

    GameServer::Parts parts;
    parts.games = settings.games;
    parts.store = store.value().get();
    parts.hellos = &hellos;
    parts.metrics = &metrics;
    parts.corsOrigins = settings.corsOrigins;
    parts.databaseTimeout = settings.databaseTimeout;
    parts.contentSecurityPolicy = lexorb::contentSecurityPolicy({ LEXORB_MAKER_SITE, LEXORB_GAME_SERVER, "" });
    if (!settings.pageFolder.empty()) {
        auto page = PageFiles::load(settings.pageFolder);
        if (!page)
            return fail(page.error().message);
        parts.page = std::move(page).value();
    }
    // Without a file of the operator's, the game's own calendar: a fresh server answers what the
    // game would use anyway.
    auto seasons = settings.seasonsFile.empty() ? SeasonsFile::fixed(lexorb::builtinSeasons().json.dump())
                                                : SeasonsFile::load(settings.seasonsFile);
    if (!seasons)
        return fail(seasons.error().message);
    parts.seasons = std::move(seasons).value();
    if (!settings.releaseFolder.empty()) {
        if (!std::filesystem::is_directory(settings.releaseFolder))
            return fail("the release folder " + settings.releaseFolder + " does not exist");
        parts.releases.emplace(settings.releaseFolder);
    }
    std::unique_ptr<asio::ssl::context> tls;
    if (settings.usesTls()) {
        auto context = tlsContext(settings);
        if (!context)
            return fail(context.error().message);
        tls = std::move(context).value();
    }

    asio::io_context io { settings.threads };
    parts.io = &io;
    store.value()->finishElsewhere([&io](std::function<void()> task) { asio::post(io, std::move(task)); });
    GameServer game(std::move(parts));
    RateLimiter limiter({ static_cast<double>(settings.ratePerSecond), static_cast<double>(settings.rateBurst), settings.rateExempt });
    auto admit = [&limiter](std::string const& address, Request const& request) {
        return !GameServer::writes(request) || limiter.admit(address, RateLimiter::Clock::now());
    };
    HttpServer http(io, game, *log.value(),
        { settings.host, settings.port, settings.readTimeout, tls.get(), admit, settings.trustedProxies, &metrics,
            // Half the network threads at most for any one client: the others stay free for the rest.
            static_cast<std::size_t>(std::max(1, settings.threads / 2)) });
    auto port = http.start();
    if (!port)
        return fail(port.error().message);
    MetricsEndpoint metricsEndpoint(metrics);
    auto quietLog = AccessLog::open("off");
    std::optional<HttpServer> metricsHttp;
    if (!settings.metricsHost.empty()) {
        metricsHttp.emplace(io, metricsEndpoint, *quietLog.value(), HttpServer::Options { settings.metricsHost, settings.metricsPort, settings.readTimeout });
        auto metricsPort = metricsHttp->start();
        if (!metricsPort)
            return fail("metrics: " + metricsPort.error().message);
        std::cerr << "lexorb-server: metrics on http://" << settings.metricsHost << ":" << metricsPort.value() << "/metrics" << std::endl;
    }
    std::string listening = std::string("lexorb-server: listening on ") + (tls ? "https" : "http") + "://" + settings.host + ":"
        + std::to_string(port.value()) + "/ with " + (settings.postgres.empty() ? "SQLite " + settings.sqlitePath() : std::string("PostgreSQL"));
    std::cerr << listening << std::endl;
    if (settings.accessLog != "-")
        std::cout << listening << std::endl;

    // Once a second: the hello counts to the database and the access log to its file.
    asio::steady_timer flushTimer(io);
    std::function<void()> scheduleFlush = [&] {
        flushTimer.expires_after(std::chrono::seconds(1));
        flushTimer.async_wait([&](boost::system::error_code error) {
            if (error)
                return;
            storeHelloCounts(*store.value(), hellos, metrics);
            log.value()->flush();
            scheduleFlush();
        });
    };
    scheduleFlush();

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    bool finished = false;
    // Log rotation: the file was moved away; write on in a new one. The hello counts are stored too,
    // so that whatever the operator does next, nothing counted is at risk.
    asio::signal_set hangups(io, SIGHUP);
    std::function<void()> awaitHangup = [&] {
        hangups.async_wait([&](boost::system::error_code error, int) {
            if (error)
                return;
            storeHelloCounts(*store.value(), hellos, metrics);
            if (auto reopened = log.value()->reopen(); !reopened)
                std::cerr << "lexorb-server: " << reopened.error().message << std::endl;
            awaitHangup();
        });
    };
    awaitHangup();

    asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&](boost::system::error_code error, int) {
        if (error)
            return;
        http.stopGracefully();
        if (metricsHttp)
            metricsHttp->stopGracefully();
        hangups.cancel();
        flushTimer.cancel();
        std::lock_guard lock(stopMutex);
        stopping = true;
        stopSignal.notify_all();
    });
    // Ends the process's wait for connections that outstay the grace period after a stop signal.
    std::thread watchdog([&] {
        std::unique_lock lock(stopMutex);
        stopSignal.wait(lock, [&] { return stopping || finished; });
        if (!finished && !stopSignal.wait_for(lock, stopGrace, [&] { return finished; }))
            io.stop();
    });

    std::vector<std::thread> threads;
    for (int i = 1; i < settings.threads; ++i)
        threads.emplace_back([&] {
            pthread_setname_np(pthread_self(), "lexorb-network");
            io.run();
        });
    io.run();
    for (auto& thread : threads)
        thread.join();
    {
        std::lock_guard lock(stopMutex);
        finished = true;
        stopSignal.notify_all();
    }
    watchdog.join();

    storeHelloCounts(*store.value(), hellos, metrics);
    store.value()->stop();   // runs every job already posted, the last counts among them
    log.value()->flush();
    std::cerr << "lexorb-server: stopped" << std::endl;
    return 0;
}
