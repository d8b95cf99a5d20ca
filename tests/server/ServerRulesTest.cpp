// The server's rules in-process: which part of a delta an exchange applies, how states merge, the
// seasons document's validity, the settings, and what the access log lets through.
#include "server/ServerConfig.h"
#include "server/http/AccessLog.h"
#include "server/http/HttpServer.h"
#include "server/sync/Exchange.h"
#include "server/web/SeasonsFile.h"

#include <gtest/gtest.h>

#include <map>

namespace lexorb::server {
namespace {

TEST(ServerRules, DecidesHowMuchOfADeltaToApply)
{
    struct Case {
        char const* what;
        std::optional<ExchangeMark> last;
        std::int64_t seq, delta;
        bool join;
        DeltaDecision expected;
    };
    std::vector<Case> const cases {
        { "first exchange", std::nullopt, 1, 40, false, { 40, { 1, 40 } } },
        { "next number", ExchangeMark { 4, 10 }, 5, 7, false, { 7, { 5, 7 } } },
        { "a gap in numbers still counts", ExchangeMark { 4, 10 }, 9, 7, false, { 7, { 9, 7 } } },
        { "identical repeat", ExchangeMark { 4, 10 }, 4, 10, false, { 0, { 4, 10 } } },
        { "repeat after gaining more", ExchangeMark { 4, 10 }, 4, 16, false, { 6, { 4, 16 } } },
        { "repeat after spending", ExchangeMark { 4, 10 }, 4, -5, false, { -15, { 4, -5 } } },
        { "an older number", ExchangeMark { 4, 10 }, 3, 99, false, { 0, { 4, 10 } } },
        { "a join again after later exchanges", ExchangeMark { 6, 2 }, 1, 80, true, { 80, { 1, 80 } } },
    };
    for (Case const& c : cases) {
        SyncRequest request;
        request.seq = c.seq;
        request.delta = c.delta;
        request.join = c.join;
        EXPECT_EQ(decideDelta(c.last, request), c.expected) << c.what;
    }
    EXPECT_EQ(changedBalance(10, -25), 0);
    EXPECT_EQ(changedBalance((std::int64_t { 1 } << 53) - 5, 100), (std::int64_t { 1 } << 53) - 1);
}

TEST(ServerRules, MergingTwiceChangesNothingMore)
{
    GameState account { { "a", "b" }, { { "winter-2026", { 40, { 0, 1 }, {} } } }, { "2026-12-10", 3, 10 } };
    GameState sent { { "c", "a" }, { { "winter-2026", { 25, { 1, 2 }, { 0 } } }, { "spring-2027", { 5, {}, {} } } }, { "2026-12-09", 6, 99 } };
    mergeInto(account, sent);
    GameState expected { { "a", "b", "c" }, { { "spring-2027", { 5, {}, {} } }, { "winter-2026", { 40, { 0, 1, 2 }, { 0 } } } },
        { "2026-12-10", 3, 10 } };
    EXPECT_EQ(account, expected);
    mergeInto(account, sent);
    EXPECT_EQ(account, expected);
}

TEST(ServerRules, ChecksTheSeasonsDocumentAsTheGameDoes)
{
    auto document = [](nlohmann::json season) {
        return nlohmann::json { { "v", 1 }, { "updated", "2026-11-28" }, { "seasons", { season } } };
    };
    nlohmann::json winter = { { "id", "winter" }, { "name", "Winter" }, { "palette", { { "base", "#5B8fd6" } } } };
    EXPECT_TRUE(validSeasonsFile(document(winter)));
    EXPECT_TRUE(validSeasonsFile({ { "v", 1 }, { "updated", "2026-11-28" }, { "seasons", nlohmann::json::array() } }));
    std::map<std::string, nlohmann::json> const bad {
        { "three-digit colour", document({ { "id", "winter" }, { "name", "W" }, { "palette", { { "base", "#fff" } } } }) },
        { "one-character id", document({ { "id", "w" }, { "name", "W" }, { "palette", { { "base", "#ffffff" } } } }) },
        { "upper-case id", document({ { "id", "Winter" }, { "name", "W" }, { "palette", { { "base", "#ffffff" } } } }) },
        { "no name", document({ { "id", "winter" }, { "palette", { { "base", "#ffffff" } } } }) },
        { "version 2", { { "v", 2 }, { "updated", "2026-11-28" }, { "seasons", nlohmann::json::array() } } },
        { "version as text", { { "v", "1" }, { "updated", "2026-11-28" }, { "seasons", nlohmann::json::array() } } },
        { "no updated", { { "v", 1 }, { "seasons", nlohmann::json::array() } } },
        { "seasons an object", { { "v", 1 }, { "updated", "2026-11-28" }, { "seasons", nlohmann::json::object() } } },
    };
    for (auto const& [what, value] : bad)
        EXPECT_FALSE(validSeasonsFile(value)) << what;
}

TEST(ServerRules, ReadsFlagsOverEnvironmentOverDefaults)
{
    std::map<std::string, std::string> environment { { "HOME", "/home/ann" }, { "LEXORB_SERVER_PORT", "9000" },
        { "LEXORB_SERVER_GAMES", "lexorb, otherword" } };
    auto lookup = [&](char const* name) -> std::optional<std::string> {
        auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional(found->second);
    };
    auto config = readConfig({ "--port=9100", "--postgres", "host=/tmp/pg" }, lookup);
    ASSERT_TRUE(config);
    EXPECT_EQ(config.value().port, 9100);
    EXPECT_EQ(config.value().dataFolder, "/home/ann/.local/share/lexorb-server");
    EXPECT_EQ(config.value().games, (std::set<std::string, std::less<>> { "lexorb", "otherword" }));
    EXPECT_EQ(config.value().storeWorkers, 4);
    EXPECT_TRUE(config.value().corsOrigins.count("lexorb://lexorb.localhost"));
    auto proxies = readConfig({ "--trusted-proxies", "10.0.0.1, ::ffff:0:0:1,::1", "--metrics-listen", "[::1]:9464" }, lookup);
    ASSERT_TRUE(proxies) << proxies.error().message;
    EXPECT_EQ(proxies.value().trustedProxies, (std::set<std::string, std::less<>> { "10.0.0.1", "::ffff:0:0:1", "::1" }));
    EXPECT_EQ(proxies.value().metricsHost, "::1");
    EXPECT_EQ(proxies.value().metricsPort, 9464);
    for (std::vector<std::string> const& bad : std::vector<std::vector<std::string>> {
             { "--port", "70000" }, { "--port" }, { "--nonsense" }, { "--tls-cert", "a.pem" }, { "--threads", "0" },
             { "--trusted-proxies", "10.0.0.1,proxy.example" }, { "--metrics-listen", "9464" }, { "--metrics-listen", "localhost:9464" },
             { "--metrics-listen", "127.0.0.1:99999" } })
        EXPECT_FALSE(readConfig(bad, lookup)) << bad[0];
}

TEST(ServerRules, LogsOnlyAPrintablePath)
{
    EXPECT_EQ(AccessLog::loggedPath("/api/sync?player=tk_secret"), "/api/sync");
    EXPECT_EQ(AccessLog::loggedPath("/a\"b\\c\x01\xff"), "/a\\x22b\\x5cc\\x01\\xff");
    EXPECT_EQ(AccessLog::loggedPath(std::string(300, 'a')), std::string(200, 'a') + "...");
}

TEST(ServerRules, WritesTheCombinedLogFormat)
{
    auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1797422400));   // 2026-12-16 12:00:00 UTC
    AccessEntry entry { "203.0.113.9", "POST", "/api/sync?player=tk_secret", 11, 200, 142, "https://friend.example/lexorb/",
        "Mozilla/5.0 \"quoted\"\n" };
    EXPECT_EQ(AccessLog::line(entry, at),
        "203.0.113.9 - - [16/Dec/2026:12:00:00 +0000] \"POST /api/sync HTTP/1.1\" 200 142 \"https://friend.example/lexorb/\" "
        "\"Mozilla/5.0 \\x22quoted\\x22\\x0a\"\n");
    AccessEntry unread { "::1", "-", "-", 11, 400, 0, {}, {} };
    EXPECT_EQ(AccessLog::line(unread, at), "::1 - - [16/Dec/2026:12:00:00 +0000] \"-\" 400 - \"-\" \"-\"\n");
}

TEST(ServerRules, BelievesForwardedForOnlyFromTrustedProxies)
{
    std::set<std::string, std::less<>> const trusted { "10.0.0.1", "10.0.0.2" };
    struct Case {
        char const* what;
        char const* peer;
        char const* forwardedFor;
        char const* client;
    };
    Case const cases[] {
        { "a peer that is no proxy names itself", "198.51.100.7", "203.0.113.9", "198.51.100.7" },
        { "a trusted proxy names its client", "10.0.0.1", "203.0.113.9", "203.0.113.9" },
        { "what the client wrote before the proxy's entry is not believed", "10.0.0.1", "1.2.3.4, 203.0.113.9", "203.0.113.9" },
        { "a chain of trusted proxies is walked back", "10.0.0.1", "203.0.113.9,10.0.0.2", "203.0.113.9" },
        { "a proxy without the header is the client", "10.0.0.1", "", "10.0.0.1" },
        { "an entry that is no address stops the walk", "10.0.0.1", "203.0.113.9, unknown", "10.0.0.1" },
        { "IPv6 in its usual form", "10.0.0.1", " 2001:DB8::1 ", "2001:db8::1" },
        { "only trusted proxies all the way", "10.0.0.1", "10.0.0.2", "10.0.0.2" },
    };
    for (Case const& c : cases)
        EXPECT_EQ(HttpServer::clientAddress(c.peer, c.forwardedFor, trusted), c.client) << c.what;
}

}
}
