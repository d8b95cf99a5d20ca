// The server program's other endpoints and its conduct: the web version and its headers, the seasons
// document, release files, CORS, health, hellos counted and kept over a SIGTERM, TLS, the access log,
// and bad or slow input that must neither hang the server nor stop it serving others.
#include "meta/seasons/SeasonsFile.h"
#include "server/hello/HelloCounter.h"
#include "server/storage/SqliteAccountStore.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace lexorb::server::testing {
namespace {

namespace http = boost::beast::http;
using Json = nlohmann::json;

// Missing parent folders are made first, since opening an ofstream creates a file but no folder.
// The stream is a temporary that ends with its statement, so the bytes are flushed and the file
// closed before the function returns and a server can be started on it. Binary mode writes the
// bytes unchanged, so tests can compare bodies exactly.
void writeFile(std::filesystem::path const& path, std::string const& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A small web version, seasons file and release folder.
struct Fixture {
    // Must stay the first member: the paths below are initialised from folder.path(), and members
    // are initialised in the order they are declared. For the same reason it is destroyed last.
    TempFolder folder;
    std::string page = folder.path() + "/page";
    std::string releases = folder.path() + "/releases";
    std::string seasons = folder.path() + "/seasons.json";
    // Only a path: the constructor puts nothing here. Tests open lexorb.sqlite3 under it once the
    // server has stopped.
    std::string data = folder.path() + "/data";

    // Lays out everything the arguments point at, so a Fixture must exist before the ServerProcess
    // that uses it. Declared first in each test, it also outlives the server, which is destroyed
    // before the folder.
    Fixture()
    {
        writeFile(page + "/index.html", "<!doctype html><title>lexorb</title>");
        writeFile(page + "/sw.js", "self.addEventListener('fetch', () => {});");
        // The name carries a hash-like part, as bundlers write it: the test expects a year of
        // immutable caching for this file, but revalidation for index.html and sw.js, whose names
        // stay the same when their content changes.
        writeFile(page + "/assets/index-AbCdEf12.js", "export {};");
        writeFile(releases + "/lexorb/windows.json", R"({"version":"0.2.5","platforms":{}})");
        writeFile(releases + "/lexorb/lexorb-0.2.5-setup.exe", "MZ installer");
        // The file sits beside the release folder, not in it, and a link inside the folder points
        // to it. The link has a .json name like the real manifest, so its name alone does not tell
        // it apart; only where it leads does. The word "outside" in the text is what the test
        // later searches replies for.
        writeFile(folder.path() + "/secret.txt", "outside the release folder");
        std::filesystem::create_symlink(folder.path() + "/secret.txt", releases + "/lexorb/escape.json");
        writeFile(seasons, R"({"v":1,"updated":"2026-12-01","seasons":[{"id":"winter","name":"Winter","palette":{"base":"#5b8fd6"}}]})");
    }

    // Extra arguments go after the fixture's own, so an option can appear twice. Tests rely on the
    // later one counting: "--read-timeout-ms 500" followed by "--read-timeout-ms 5000" is meant to
    // give 5000, and a second "--seasons" replaces the good file with a bad one.
    std::vector<std::string> arguments(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> arguments { "--data", data, "--page", page, "--releases", releases, "--seasons", seasons,
            "--cors-origins", "lexorb://lexorb.localhost,https://friend.example", "--read-timeout-ms", "500" };
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
};

TEST(ServerEndpoints, ServesTheWebVersionSeasonsAndReleasesWithTheirHeaders)
{
    Fixture fixture;
    ServerProcess server(fixture.arguments({ "--access-log", "off" }));
    TestClient client(server.port());

    auto page = client.get("/lexorb/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200u);
    EXPECT_EQ(page->body, "<!doctype html><title>lexorb</title>");
    // Looks for one directive within the policy, so others can change freely. 'wasm-unsafe-eval'
    // lets the page compile WebAssembly without allowing eval of JavaScript text.
    EXPECT_NE(page->headers["Content-Security-Policy"].find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos);
    // "no-cache" lets a browser keep the page but makes it ask again before each use; the
    // If-None-Match request further down is that question.
    EXPECT_EQ(page->headers[http::field::cache_control], "no-cache");

    // No such file exists in the fixture. A path under /lexorb/ that names no file gets the index
    // page with status 200, so a reload on an address the page made up itself still works. The
    // query plays no part in the choice.
    auto madeUp = client.get("/lexorb/levels/7?x=1");
    ASSERT_TRUE(madeUp);
    EXPECT_EQ(madeUp->status, 200u);
    EXPECT_EQ(madeUp->body, page->body);
    EXPECT_FALSE(madeUp->headers["Content-Security-Policy"].empty());

    auto script = client.get("/lexorb/assets/index-AbCdEf12.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->body, "export {};");
    EXPECT_EQ(script->headers[http::field::content_type], "text/javascript");
    EXPECT_EQ(script->headers[http::field::cache_control], "public, max-age=31536000, immutable");
    // The policy belongs to documents: the index page and the made-up path above carry it, a
    // script does not.
    EXPECT_TRUE(script->headers["Content-Security-Policy"].empty());

    auto worker = client.get("/lexorb/sw.js");
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->status, 200u);
    EXPECT_EQ(worker->headers[http::field::cache_control], "no-cache");

    // Sends back the ETag of the first answer. As the page has not changed, the server replies 304
    // with no body and the browser uses its copy.
    auto again = client.send(http::verb::get, "/lexorb/", {}, { { "If-None-Match", std::string(page->headers[http::field::etag]) } });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304u);
    EXPECT_TRUE(again->body.empty());

    // HEAD must announce the length GET would send, though no body follows; hence the comparison
    // with the body fetched earlier.
    auto head = client.send(http::verb::head, "/lexorb/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200u);
    EXPECT_EQ(head->headers[http::field::content_length], std::to_string(page->body.size()));

    // Without the final slash, the browser would resolve the page's relative links against the
    // root. The redirect adds the slash and keeps the query: /lexorb?debug becomes /lexorb/?debug.
    // Status 308 also keeps the request method.
    auto bare = client.get("/lexorb?debug");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 308u);
    EXPECT_EQ(bare->headers[http::field::location], "/lexorb/?debug");

    auto seasons = client.get("/seasons.json");
    ASSERT_TRUE(seasons);
    EXPECT_EQ(seasons->status, 200u);
    EXPECT_EQ(Json::parse(seasons->body)["updated"], "2026-12-01");
    EXPECT_EQ(seasons->headers[http::field::cache_control], "public, max-age=300");
    EXPECT_FALSE(seasons->headers[http::field::last_modified].empty());

    // The /updates/ prefix stands for the release folder, so this address reads releases +
    // "/lexorb/windows.json".
    auto manifest = client.get("/updates/lexorb/windows.json");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, 200u);
    EXPECT_EQ(manifest->headers[http::field::content_type], "application/json");
    auto installer = client.get("/updates/lexorb/lexorb-0.2.5-setup.exe");
    ASSERT_TRUE(installer);
    EXPECT_EQ(installer->body, "MZ installer");

    // Paths that must not yield a file: a link leading out of the folder, ".." written plainly,
    // ".." with encoded slashes, ".." above the game's folder, a name starting with a dot, a
    // folder itself, and a file that does not exist. All get the same 404, so the reply does not
    // tell which case it was.
    for (char const* outside : { "/updates/lexorb/escape.json", "/updates/lexorb/../../secret.txt", "/updates/lexorb/..%2f..%2fsecret.txt",
             "/updates/../secret.txt", "/updates/lexorb/.hidden", "/updates/lexorb", "/updates/lexorb/nothing.json" }) {
        auto refused = client.get(outside);
        ASSERT_TRUE(refused) << outside;
        EXPECT_EQ(refused->status, 404u) << outside;
        // The status alone would not show a leak: the body must not hold the text of secret.txt
        // either.
        EXPECT_EQ(refused->body.find("outside"), std::string::npos) << outside;
    }

    auto health = client.get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200u);
    auto nothing = client.get("/api/nothing");
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->status, 404u);
    // The path exists but takes POST, so a GET gets 405, unlike the unknown path above with its
    // 404.
    auto wrongMethod = client.get("/api/sync");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405u);
}

TEST(ServerEndpoints, ServesTheGamesOwnSeasonsWithoutASeasonsFile)
{
    TempFolder folder;
    // Built without the Fixture, as its arguments always include --seasons; here the option has to
    // be absent.
    ServerProcess server({ "--data", folder.path() + "/data", "--access-log", "off" });
    TestClient client(server.port());
    auto seasons = client.get("/seasons.json");
    ASSERT_TRUE(seasons);
    EXPECT_EQ(seasons->status, 200u);
    EXPECT_EQ(seasons->headers[http::field::content_type], "application/json");
    // The built-in document is dumped and parsed again so that both sides are the same Json type,
    // which keeps object keys sorted. The comparison is then by value and does not depend on the
    // order in which the server writes the keys.
    EXPECT_EQ(Json::parse(seasons->body), Json::parse(builtinSeasons().json.dump()));
    // What the page reads it as: the built-in calendar, season for season.
    auto read = seasonsFileFromText(seasons->body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->seasons, builtinSeasons().seasons);
    // The built-in document needs an ETag too, so that clients can revalidate it just as they do
    // one read from a file.
    auto again = client.send(http::verb::get, "/seasons.json", {}, { { "If-None-Match", std::string(seasons->headers[http::field::etag]) } });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304u);
}

TEST(ServerEndpoints, AnswersCrossOriginCallsOnlyForConfiguredOrigins)
{
    Fixture fixture;
    ServerProcess server(fixture.arguments({ "--access-log", "off" }));
    TestClient client(server.port());
    // Acts as a browser does before a cross-origin JSON POST: it asks with OPTIONS, naming its
    // origin, the method and the header it wants to send. The first origin tried is in the
    // fixture's --cors-origins, the second is not.
    auto preflight = [&](std::string const& origin) {
        return client.send(http::verb::options, "/api/sync", {},
            { { "Origin", origin }, { "Access-Control-Request-Method", "POST" }, { "Access-Control-Request-Headers", "content-type" } });
    };
    auto allowed = preflight("lexorb://lexorb.localhost");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 204u);
    EXPECT_EQ(allowed->headers[http::field::access_control_allow_origin], "lexorb://lexorb.localhost");
    EXPECT_NE(allowed->headers[http::field::access_control_allow_methods].find("POST"), std::string::npos);
    EXPECT_EQ(allowed->headers[http::field::access_control_allow_headers], "Content-Type");
    // A refused preflight has both the 403 and no allow header. The missing header is what makes a
    // browser hold back the real request.
    auto refused = preflight("https://evil.example");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403u);
    EXPECT_TRUE(refused->headers[http::field::access_control_allow_origin].empty());

    auto seasonsFromFriend = client.send(http::verb::get, "/seasons.json", {}, { { "Origin", "https://friend.example" } });
    ASSERT_TRUE(seasonsFromFriend);
    EXPECT_EQ(seasonsFromFriend->headers[http::field::access_control_allow_origin], "https://friend.example");
    // The document may be kept by shared caches for 300 seconds and its allow header differs by
    // origin. "Vary: Origin" stops a cache from handing one origin's answer to another.
    EXPECT_EQ(seasonsFromFriend->headers[http::field::vary], "Origin");
    // A plain GET from an unlisted origin is still answered, but without the allow header, so the
    // browser keeps the body from that origin's script.
    auto seasonsFromStranger = client.send(http::verb::get, "/seasons.json", {}, { { "Origin", "https://evil.example" } });
    ASSERT_TRUE(seasonsFromStranger);
    EXPECT_TRUE(seasonsFromStranger->headers[http::field::access_control_allow_origin].empty());
}

TEST(ServerEndpoints, CountsHellosAndKeepsThemOverAStop)
{
    Fixture fixture;
    ServerProcess server(fixture.arguments({ "--access-log", "off" }));
    TestClient client(server.port());
    // Gives 0 when no reply came, so a dropped connection shows up as a wrong status in the
    // caller's check instead of reading an empty result.
    auto hello = [&](std::string const& body) {
        auto reply = client.send(http::verb::post, "/api/hello", body, { { "Content-Type", "application/json" } });
        return reply ? reply->status : 0u;
    };
    // The accepted hellos add up to one "web" with n 1, two "web" with n 0 and one "windows" with
    // n 1. The stored counts below must match these exactly.
    EXPECT_EQ(hello(R"({"g":"lexorb","p":"web","n":1})"), 204u);
    EXPECT_EQ(hello(R"({"g":"lexorb","p":"web","n":0})"), 204u);
    EXPECT_EQ(hello(R"({"g":"lexorb","p":"web","n":0})"), 204u);
    EXPECT_EQ(hello(R"({"g":"lexorb","p":"windows","n":1})"), 204u);
    // An unknown game, an unknown platform, n above and below its range, n missing, text that is
    // not JSON, and JSON that is not an object. None may leave a trace in the counts.
    for (char const* bad : { R"({"g":"other","p":"web","n":1})", R"({"g":"lexorb","p":"mac","n":1})", R"({"g":"lexorb","p":"web","n":2})",
             R"({"g":"lexorb","p":"web","n":-1})", R"({"g":"lexorb","p":"web"})", "hello", "[]" })
        EXPECT_EQ(hello(bad), 400u) << bad;
    // The server has to stop before the database is opened: hellos are counted in memory first,
    // and a clean stop must store what is left.
    EXPECT_EQ(server.stop(), 0);

    auto store = SqliteAccountStore::open(fixture.data + "/lexorb.sqlite3");
    ASSERT_TRUE(store);
    auto counts = store.value()->helloCounts(utcDay());
    ASSERT_TRUE(counts);
    std::string day = utcDay();
    // n 0 is stored as false and n 1 as true. Comparing the whole vector also checks the row order
    // and that no extra row came from the refused hellos.
    EXPECT_EQ(counts.value(), (std::vector<HelloCount> { { day, "lexorb", "web", false, 2 }, { day, "lexorb", "web", true, 1 },
                                  { day, "lexorb", "windows", true, 1 } }));
}

// A file that cannot be opened gives an empty string, so a missing log fails the searches made in
// it rather than throwing.
std::string readFile(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// An operator's day: the access log in the combined format with the client a trusted proxy names,
// rotated by moving the file and a SIGHUP, which the server survives without losing the hellos it
// had not stored yet; and the metrics on a listener of their own, not on the public port.
TEST(ServerEndpoints, RotatesItsAccessLogOnSighupAndServesMetricsApart)
{
    Fixture fixture;
    std::string log = fixture.folder.path() + "/access.log";
    ServerProcess server(fixture.arguments({ "--access-log", log, "--trusted-proxies", "127.0.0.1", "--metrics-listen", "127.0.0.1:0" }));
    std::smatch found;
    // Kept in a variable because the matches in `found` point into this string, which must live
    // until the port has been read.
    std::string output = server.output();
    ASSERT_TRUE(std::regex_search(output, found, std::regex("metrics on http://127.0.0.1:([0-9]+)/metrics"))) << output;
    unsigned short metricsPort = static_cast<unsigned short>(std::stoi(found[1]));

    TestClient client(server.port());
    // The address stands in for a client behind the proxy and must appear in the log instead of
    // 127.0.0.1. The quotes in the user agent check that the log escapes them, as a bare quote
    // would end the field early.
    auto hello = [&] {
        auto reply = client.send(http::verb::post, "/api/hello", R"({"g":"lexorb","p":"web","n":0})",
            { { "Content-Type", "application/json" }, { "User-Agent", "TestAgent/1.0 (\"x\")" }, { "X-Forwarded-For", "203.0.113.9" } });
        return reply ? reply->status : 0u;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(hello(), 204u);
    // An answer is logged just after it went out, before the connection reads its next request: one
    // more answered request makes sure the hellos are in the log before it is moved away. Their
    // counts are still in memory when the signal comes.
    ASSERT_EQ(client.get("/seasons.json").value_or(Reply {}).status, 200u);
    // Renaming does not disturb a file that is already open: the server goes on writing to the
    // moved file until SIGHUP makes it open a new one under the old name.
    std::filesystem::rename(log, log + ".1");
    server.signal(SIGHUP);
    // The signal is handled at some later moment, so the test waits for the new file, for at most
    // 100 times 50 ms, or 5 seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(log));
    // Sent after the new file has appeared, so its log line must be found there and not in the
    // moved one.
    auto health = client.get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200u);
    // The public port does not serve the metrics. The 404 is itself counted under the endpoint
    // "metrics", and the loop below waits for that count.
    EXPECT_EQ(client.get("/metrics").value_or(Reply {}).status, 404u);

    // An answer is counted just after it went out: the last one may take a moment to show.
    TestClient metricsClient(metricsPort);
    auto metrics = metricsClient.get("/metrics");
    for (int i = 0; i < 40 && metrics && metrics->body.find("endpoint=\"metrics\",status=\"404\"") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        metrics = metricsClient.get("/metrics");
    }
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200u);
    // The totals follow from the requests above: three hellos, one health check and one refused
    // /metrics. Buckets are cumulative, so the +Inf bucket equals the count. The closing newline
    // pins the number, as " 3" alone would also match 30. For the queue depth only the name is
    // checked, since its value may vary.
    for (char const* expected : { "lexorb_http_requests_total{endpoint=\"hello\",status=\"204\"} 3\n",
             "lexorb_http_requests_total{endpoint=\"health\",status=\"200\"} 1\n",
             "lexorb_http_requests_total{endpoint=\"metrics\",status=\"404\"} 1\n",
             "lexorb_http_request_duration_seconds_bucket{endpoint=\"hello\",le=\"+Inf\"} 3\n",
             "lexorb_http_request_duration_seconds_count{endpoint=\"hello\"} 3\n", "\nlexorb_store_queue_depth ",
             "lexorb_store_errors_total{kind=\"sync\"} 0\n" })
        EXPECT_NE(metrics->body.find(expected), std::string::npos) << expected << "\n" << metrics->body;

    EXPECT_EQ(server.stop(), 0);   // still running after the SIGHUP, and stopping cleanly
    std::string before = readFile(log + ".1");
    std::string after = readFile(log);
    // One line of the combined format: client, time in UTC, request, status, size, referrer and
    // user agent. The size is "-" as a 204 has no body, and each quote in the user agent is
    // written as \x22.
    std::regex combined(R"re(203\.0\.113\.9 - - \[\d\d/\w{3}/\d{4}:\d\d:\d\d:\d\d \+0000\] "POST /api/hello HTTP/1\.1" 204 - "-" "TestAgent/1\.0 \(\\x22x\\x22\)"\n)re");
    // Exactly three matches in the moved file, and further down no hello in the new one: the
    // rotation neither lost, repeated nor split a line.
    EXPECT_EQ(std::distance(std::sregex_iterator(before.begin(), before.end(), combined), std::sregex_iterator()), 3) << before;
    EXPECT_NE(after.find("\"GET /healthz HTTP/1.1\" 200"), std::string::npos) << after;
    EXPECT_EQ(after.find("/api/hello"), std::string::npos);
    EXPECT_EQ((before + after).find("listening"), std::string::npos);   // start-up messages stay out of the log

    auto store = SqliteAccountStore::open(fixture.data + "/lexorb.sqlite3");
    ASSERT_TRUE(store);
    auto counts = store.value()->helloCounts(utcDay());
    ASSERT_TRUE(counts);
    // The three hellos arrived before the SIGHUP and were stored by the stop at the latest, so a
    // reload that dropped the counts in memory would show here.
    EXPECT_EQ(counts.value(), (std::vector<HelloCount> { { utcDay(), "lexorb", "web", false, 3 } }));
}

TEST(ServerEndpoints, ASigtermFinishesTheRequestInFlightAndExitsZero)
{
    Fixture fixture;
    // The longer time-out replaces the fixture's 500 ms, which would leave little room beside the
    // client's 400 ms pause. The access log is not switched off, because the end of the test looks
    // for the request in the server's output.
    ServerProcess server(fixture.arguments({ "--read-timeout-ms", "5000" }));
    std::string body = R"({"game":"lexorb","player":"tk_0123456789abcdefghjk","device":"devone000001","seq":1,"delta":3})";
    // The head announces the full length while only 10 bytes of the body follow at first, so the
    // server knows that the request is unfinished. It does not ask for the connection to close.
    std::string head = "POST /api/sync HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n";
    // The request begins to arrive, the stop signal comes, then the rest of the request.
    std::string received;
    // The client needs its own thread, since stop() on the main thread waits for the server to
    // exit, and the server in turn waits for the rest of this request.
    std::thread client([&] {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({ boost::asio::ip::make_address("127.0.0.1"), server.port() });
        boost::asio::write(socket, boost::asio::buffer(head + body.substr(0, 10)));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        boost::asio::write(socket, boost::asio::buffer(body.substr(10)));
        boost::system::error_code error;
        char buffer[4096];
        // Reads until an error, which in the normal case is the end of the stream: the server
        // closing the connection ends the loop.
        for (;;) {
            std::size_t got = socket.read_some(boost::asio::buffer(buffer), error);
            if (error)
                break;
            received.append(buffer, got);
        }
    });
    // The signal goes out about 150 ms after the client starts and the rest of the body after
    // about 400 ms, so the stop falls some 250 ms before the request is complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(server.stop(), 0);
    // `received` is written by the client thread without a lock, so it may be read only after the
    // join.
    client.join();
    // The server must leave once the request is done, not sit out the 5 second read time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // rfind with position 0 looks at the very start alone, so a result of 0 means the reply begins
    // with this text.
    EXPECT_EQ(received.rfind("HTTP/1.1 200 OK", 0), 0u) << received;
    EXPECT_NE(received.find(R"("gems":3)"), std::string::npos);
    // HTTP/1.1 keeps connections open by default and the client did not ask otherwise, so this
    // header shows the stopping server announcing the close.
    EXPECT_NE(received.find("Connection: close"), std::string::npos);
    // The access log has the request: its path, never its body.
    std::string log = server.output();
    EXPECT_NE(log.find("\"POST /api/sync HTTP/1.1\" 200"), std::string::npos) << log;
    // The player id was in the body, so finding it would mean that the log recorded more than the
    // request line.
    EXPECT_EQ(log.find("tk_0123456789abcdefghjk"), std::string::npos);
}

TEST(ServerEndpoints, BadAndSlowInputIsRefusedInBoundedTimeWhileOthersAreServed)
{
    Fixture fixture;
    // Slow clients hold their connections for the 2 s read time-out; others are served meanwhile.
    ServerProcess server(fixture.arguments({ "--access-log", "off", "--read-timeout-ms", "2000" }));
    struct Case {
        char const* what;
        std::string bytes;
        char const* expectedStart;   // empty: only a closed connection
    };
    // The two unfinished requests can end only by the time-out, so they expect no particular
    // answer. The oversized body is refused on its announced length, before any of it is sent. For
    // the length too large to be a number, "HTTP/1.1 4" accepts any 4xx status.
    std::vector<Case> const cases {
        { "garbage", "THIS IS NOT HTTP\r\n\r\n", "HTTP/1.1 400" },
        { "a bad header line", "GET / HTTP/1.1\r\nHost x\r\n\r\n", "HTTP/1.1 400" },
        { "a header that never ends", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Slow: aaaa", "" },
        { "a body that never comes", "POST /api/sync HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{", "" },
        { "headers over 8 KB", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", "HTTP/1.1 431" },
        { "a body over 64 KB announced", "POST /api/sync HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", "HTTP/1.1 413" },
        { "a bad chunk", "POST /api/sync HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400" },
        { "a huge content length", "POST /api/sync HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n", "HTTP/1.1 4" },
    };
    std::vector<std::thread> slowClients;
    // Sized before the threads start: each thread writes its own element, so no lock is needed and
    // the vector never moves its elements.
    std::vector<RawOutcome> outcomes(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        slowClients.emplace_back([&, i] { outcomes[i] = sendRaw(server.port(), cases[i].bytes, 8.0); });
    // Meanwhile everyone else is served at once.
    TestClient other(server.port());
    // The pauses add up to about 200 ms, well within the 2 second time-out, so these requests run
    // while the slow connections are still open.
    for (int i = 0; i < 20; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto health = other.get("/healthz");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200u);
        // The bound is half the read time-out: a health check that had to wait for a slow client
        // to be dropped would exceed it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto& thread : slowClients)
        thread.join();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(outcomes[i].closed);
        // Leaves room above the 2 second time-out yet stays below the 8.0 given to sendRaw, so a
        // connection that the server never closed cannot pass.
        EXPECT_LT(outcomes[i].seconds, 5.0);
        // An empty expected start is found at position 0 in every string, so for those cases only
        // the closing and the time are checked.
        EXPECT_EQ(outcomes[i].received.rfind(cases[i].expectedStart, 0), 0u) << outcomes[i].received.substr(0, 80);
    }
    auto still = TestClient(server.port()).get("/healthz");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->status, 200u);
}

// Every framing the server cannot read safely is answered once with a 4xx and the connection closed,
// so nothing a client sends after it is taken as another request; writes take JSON alone.
TEST(ServerEndpoints, RefusesUnreadableFramingAndForeignContentTypes)
{
    Fixture fixture;
    ServerProcess server(fixture.arguments({ "--access-log", "off" }));
    std::string const sync = R"({"game":"lexorb","player":"tk_0123456789abcdefghjk","device":"devone000001","seq":1,"delta":3})";
    std::string const hello = R"({"g":"lexorb","p":"web","n":1})";
    // What a smuggled request would look like, were a body read as the next request.
    std::string const smuggled = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    // `post` asks for the connection to close after the answer; `postKeptAlive` does not, so that a
    // body the server misreads as the next request is answered too.
    auto post = [](std::string const& path, std::string const& headers, std::string const& body) {
        return "POST " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers + "\r\n" + body;
    };
    auto postKeptAlive = [](std::string const& headers, std::string const& body) {
        return "POST /api/sync HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + headers + "\r\n" + body;
    };
    auto chunked = [&](std::string const& chunks) {
        return post("/api/sync", "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n", chunks);
    };
    auto chunk = [](std::string const& bytes, std::string const& extension = {}) {
        // Room for the 16 hex digits of a 64-bit size and the closing zero. A chunk is its size in
        // hex, an optional extension, and the bytes: the 94 bytes of `sync` start with "5e".
        char size[17];
        std::snprintf(size, sizeof size, "%zx", bytes.size());
        return size + extension + "\r\n" + bytes + "\r\n";
    };
    // Puts each byte of the body in a chunk of its own with a 403-byte extension. No single
    // extension is large, but 94 of them make about 38 KB around a 94-byte body, so this must be
    // caught by a limit on the sum.
    std::string manyExtensions;
    for (char c : sync)
        manyExtensions += chunk(std::string(1, c), ";x=" + std::string(400, 'e'));
    // 200 lines of over 500 bytes each, about 100 KB after the last chunk, where a limit on the
    // body alone would not count them.
    std::string bigTrailers;
    for (int i = 0; i < 200; ++i)
        bigTrailers += "X-Trailer-" + std::to_string(i) + ": " + std::string(500, 't') + "\r\n";
    auto withLength = [](std::string const& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; };

    struct Case {
        char const* what;
        std::string bytes;
        char const* expectedStart;
    };
    // The first row shows that ordinary chunking is accepted, so the refusals after it come from
    // size or coding. The 415 rows send a valid body, leaving the type as the only reason.
    // "application/jsonp" would pass a check of the beginning alone, and the last row shows that
    // letter case and a charset do not matter.
    std::vector<Case> const cases {
        { "chunked, with a short extension and trailer", chunked(chunk(sync, ";note=1") + "0\r\nX-After: 1\r\n\r\n"), "HTTP/1.1 200" },
        { "a 64 KB chunk extension", chunked(chunk(sync, ";x=" + std::string(64 * 1024, 'e')) + "0\r\n\r\n"), "HTTP/1.1 400" },
        { "small extensions on many chunks, 40 KB in all", chunked(manyExtensions + "0\r\n\r\n"), "HTTP/1.1 400" },
        { "100 KB of trailers", chunked(chunk(sync) + "0\r\n" + bigTrailers + "\r\n"), "HTTP/1.1 400" },
        { "chunked, then gzip", postKeptAlive("Transfer-Encoding: chunked, gzip\r\n", smuggled), "HTTP/1.1 400" },
        { "gzip alone", postKeptAlive("Transfer-Encoding: gzip\r\n", smuggled), "HTTP/1.1 400" },
        { "gzip, then chunked", postKeptAlive("Transfer-Encoding: gzip, chunked\r\n", chunk(sync) + "0\r\n\r\n" + smuggled), "HTTP/1.1 400" },
        { "gzip with a length", postKeptAlive("Transfer-Encoding: gzip\r\n" + withLength(sync), sync + smuggled),
            "HTTP/1.1 400" },
        { "two Transfer-Encoding lines", postKeptAlive("Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", chunk(sync) + "0\r\n\r\n" + smuggled), "HTTP/1.1 400" },
        { "sync as text/plain", post("/api/sync", "Content-Type: text/plain\r\n" + withLength(sync), sync), "HTTP/1.1 415" },
        { "sync as a form", post("/api/sync", "Content-Type: application/x-www-form-urlencoded\r\n" + withLength(sync), sync), "HTTP/1.1 415" },
        { "hello with no type", post("/api/hello", withLength(hello), hello), "HTTP/1.1 415" },
        { "hello as multipart", post("/api/hello", "Content-Type: multipart/form-data; boundary=x\r\n" + withLength(hello), hello), "HTTP/1.1 415" },
        { "hello as a look-alike type", post("/api/hello", "Content-Type: application/jsonp\r\n" + withLength(hello), hello), "HTTP/1.1 415" },
        { "hello as JSON with a charset", post("/api/hello", "Content-Type: Application/JSON; charset=utf-8\r\n" + withLength(hello), hello),
            "HTTP/1.1 204" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        RawOutcome outcome = sendRaw(server.port(), c.bytes, 5.0);
        // Says most for the kept-alive requests: they did not ask for a close, so the server must
        // have decided on it after refusing them.
        EXPECT_TRUE(outcome.closed);
        EXPECT_EQ(outcome.received.rfind(c.expectedStart, 0), 0u) << outcome.received.substr(0, 200);
        // One request, one answer: the body was never read as a request of its own.
        std::size_t answers = 0;
        // Counts status lines. The space after the version matters: a request line ends with
        // "HTTP/1.1" and a line break, so only answers match. A second answer would come from the
        // text in `smuggled` being taken for a request.
        for (std::size_t at = outcome.received.find("HTTP/1.1 "); at != std::string::npos; at = outcome.received.find("HTTP/1.1 ", at + 1))
            ++answers;
        EXPECT_EQ(answers, 1u) << outcome.received.substr(0, 400);
    }
    auto still = TestClient(server.port()).get("/healthz");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->status, 200u);
}

TEST(ServerEndpoints, LimitsWritesPerAddressWhenLoopbackIsNotExempt)
{
    Fixture fixture;
    // One token a second with room for three. The test itself calls from loopback, so the limit
    // has to apply to that address as well.
    ServerProcess server(fixture.arguments({ "--access-log", "off", "--rate-limit", "1", "--rate-burst", "3", "--rate-exempt", "" }));
    TestClient client(server.port());
    std::vector<unsigned> statuses;
    for (int i = 0; i < 10; ++i) {
        auto reply = client.post("/api/hello", R"({"g":"lexorb","p":"web","n":0})");
        ASSERT_TRUE(reply);
        statuses.push_back(reply->status);
        // With one token a second, the next is at most a second away, hence the value 1.
        if (reply->status == 429)
            EXPECT_EQ(reply->headers[http::field::retry_after], "1");
    }
    // A full bucket holds three tokens, so the first three hellos must pass however fast they
    // come.
    EXPECT_EQ(std::vector<unsigned>(statuses.begin(), statuses.begin() + 3), std::vector<unsigned>(3, 204u));
    // One token a second: the rest, sent within moments, are nearly all refused.
    EXPECT_GE(std::count(statuses.begin(), statuses.end(), 429u), 5);
    // A well-formed sync is refused because of tokens the hellos spent: both writes draw on one
    // allowance for the address, not one for each endpoint.
    auto synced = client.post("/api/sync", R"({"game":"lexorb","player":"tk_0123456789abcdefghjk","device":"devone000001","seq":1,"delta":3})");
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->status, 429u);
    // Reads are never limited.
    for (int i = 0; i < 5; ++i) {
        auto health = client.get("/healthz");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200u);
    }
}

TEST(ServerEndpoints, ServesHttpsWithTheGivenCertificate)
{
    Fixture fixture;
    std::string key = fixture.folder.path() + "/key.pem";
    std::string certificate = fixture.folder.path() + "/certificate.pem";
    // Makes a self-signed certificate valid for one day. "-nodes" leaves the key without a
    // passphrase, so the server can load it with nobody there to type one. The test needs the
    // openssl command to be installed.
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=lexorb.test -keyout " + key + " -out "
        + certificate + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ServerProcess server(fixture.arguments({ "--access-log", "off", "--tls-cert", certificate, "--tls-key", key }));
    TestClient client(server.port(), TestClient::Transport::Tls);
    for (int i = 0; i < 3; ++i) {   // one connection, kept alive
        auto health = client.get("/healthz");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200u);
    }
    // TLS 1.2 only with forward-secret AEAD suites; TLS 1.3 as it comes.
    struct Suite {
        char const* options;
        bool accepted;
    };
    // Each row offers the server a single choice, so success or failure tells whether that one is
    // allowed. The last suite does have forward secrecy, but it uses CBC and is no AEAD suite, so
    // it must fail as well.
    for (Suite const& suite : { Suite { "-tls1_2 -cipher ECDHE-RSA-AES128-GCM-SHA256", true },
             Suite { "-tls1_2 -cipher ECDHE-RSA-CHACHA20-POLY1305", true }, Suite { "-tls1_3", true },
             Suite { "-tls1_2 -cipher AES128-GCM-SHA256", false },        // static RSA key exchange
             Suite { "-tls1_2 -cipher AES256-SHA256", false },
             Suite { "-tls1_2 -cipher ECDHE-RSA-AES128-SHA", false },     // CBC
             Suite { "-tls1_2 -cipher ECDHE-RSA-AES256-SHA384", false } }) {
        // Empty input makes s_client leave after the handshake instead of waiting for typed text;
        // its exit status is zero when the handshake succeeded.
        std::string handshake = "openssl s_client -connect 127.0.0.1:" + std::to_string(server.port()) + " " + suite.options
            + " < /dev/null > /dev/null 2>&1";
        EXPECT_EQ(std::system(handshake.c_str()) == 0, suite.accepted) << suite.options;
    }
    // Plain HTTP on the TLS port gets no answer, and the server goes on.
    auto plain = sendRaw(server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 3.0);
    EXPECT_TRUE(plain.closed);
    EXPECT_EQ(plain.received.find("200"), std::string::npos);
    // A new TLS connection, to show that the failed handshakes and the plain request did not harm
    // the listener.
    EXPECT_TRUE(TestClient(server.port(), TestClient::Transport::Tls).get("/healthz"));
}

TEST(ServerEndpoints, RefusesToStartOnBadSettings)
{
    Fixture fixture;
    // Valid except for the colour, which has three hex digits where the rule wants six, so the
    // message must name that field.
    writeFile(fixture.folder.path() + "/bad-seasons.json",
        R"({"v":1,"updated":"2026-12-01","seasons":[{"id":"winter","name":"Winter","palette":{"base":"#fff"}}]})");
    struct Case {
        std::vector<std::string> arguments;
        std::string said;   // the cause, as the operator reads it
    };
    // The fixture's good settings come first and the bad one follows, so each row has a single
    // cause, except the missing key: the certificate there is no PEM file either, and the row pins
    // that the key is what gets reported. The last row gives a regular file as the data folder.
    std::vector<Case> const cases {
        { fixture.arguments({ "--seasons", fixture.folder.path() + "/bad-seasons.json" }), "palette.base must be #" },
        { fixture.arguments({ "--seasons", fixture.folder.path() + "/none.json" }), "none.json: No such file or directory" },
        { fixture.arguments({ "--page", fixture.folder.path() + "/nothing" }), "does not exist" },
        { fixture.arguments({ "--games", "Not A Game" }), "game ids are" },
        { fixture.arguments({ "--tls-cert", fixture.seasons }), "both --tls-cert and --tls-key" },
        { fixture.arguments({ "--tls-cert", fixture.seasons, "--tls-key", fixture.folder.path() + "/none.pem" }),
            "cannot read the private key " + fixture.folder.path() + "/none.pem: No such file or directory" },
        { fixture.arguments({ "--data", fixture.seasons }), "Not a directory" },
    };
    for (Case const& c : cases) {
        try {
            // The constructor throws when the server does not come up, and the exception's text
            // includes what the server said. Reaching the next line therefore means that the bad
            // setting was accepted.
            ServerProcess server(c.arguments);
            ADD_FAILURE() << "started anyway; expected: " << c.said;
        } catch (std::runtime_error const& error) {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
        }
    }
}

}
}
