// The server's rules in-process: which part of a delta an exchange applies, how states merge, the
// seasons document's validity, the settings, what the access log lets through, the rate limit, and
// which storage failures are told.
#include "base/SplitMix64.h"
#include "server/ServerConfig.h"
#include "server/http/AccessLog.h"
#include "server/http/HttpServer.h"
#include "server/http/RateLimiter.h"
#include "server/storage/StorageFailures.h"
#include "server/sync/Exchange.h"
#include "server/web/SeasonsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace lexorb::server {
namespace {

// Each case gives the mark kept from earlier exchanges and one request, and expects the whole
// decision: the amount to add, the mark to keep next, and whether the request was applied.
TEST(ServerRules, DecidesHowMuchOfADeltaToApply)
{
    // last is empty when nothing was counted before. A mark lists seq, delta, att, epoch and then
    // the retired epochs; in the request's own columns att 0 and an empty epoch stand for a device
    // that sends neither.
    struct Case {
        char const* what;
        std::optional<ExchangeMark> last;
        std::int64_t seq, delta, att;
        char const* epoch;
        bool join;
        DeltaDecision expected;
    };
    using Mark = ExchangeMark;
    // A repeated number counts only the difference from the delta already counted: 16 after 10
    // adds 6, -5 after 10 adds -15, and the retry's 18 after 15 adds 3. Applied and amount are
    // separate: an identical repeat is applied with 0, while a stale copy is not applied and
    // leaves the mark as it was. Retired epochs are one string with a space after each name, so
    // "e1 " holds one name and " " holds the empty epoch of a device that sent none.
    std::vector<Case> const cases {
        // Devices that send no attempt numbers, as before.
        { "first exchange", std::nullopt, 1, 40, 0, "", false, { 40, { 1, 40 }, true } },
        { "next number", Mark { 4, 10 }, 5, 7, 0, "", false, { 7, { 5, 7 }, true } },
        { "a gap in numbers still counts", Mark { 4, 10 }, 9, 7, 0, "", false, { 7, { 9, 7 }, true } },
        { "identical repeat", Mark { 4, 10 }, 4, 10, 0, "", false, { 0, { 4, 10 }, true } },
        { "repeat after gaining more", Mark { 4, 10 }, 4, 16, 0, "", false, { 6, { 4, 16 }, true } },
        { "repeat after spending", Mark { 4, 10 }, 4, -5, 0, "", false, { -15, { 4, -5 }, true } },
        { "an older number", Mark { 4, 10 }, 3, 99, 0, "", false, { 0, { 4, 10 }, false } },
        { "a join again after later exchanges", Mark { 6, 2 }, 1, 80, 0, "", true, { 80, { 1, 80 }, true } },
        // Attempts: only a higher one of the same number is taken, for the difference.
        { "a retry", Mark { 1, 15, 1, "e1" }, 1, 18, 2, "e1", false, { 3, { 1, 18, 2, "e1" }, true } },
        { "the original after its retry", Mark { 1, 15, 2, "e1" }, 1, 10, 1, "e1", false, { 0, { 1, 15, 2, "e1" }, false } },
        { "a duplicate", Mark { 1, 15, 2, "e1" }, 1, 15, 2, "e1", false, { 0, { 1, 15, 2, "e1" }, false } },
        { "an attempt without a number after counted ones", Mark { 1, 15, 2, "e1" }, 1, 15, 0, "e1", false,
            { 0, { 1, 15, 2, "e1" }, false } },
        { "the next number after a retry", Mark { 1, 15, 2, "e1" }, 2, -4, 1, "e1", false, { -4, { 2, -4, 1, "e1" }, true } },
        // Epochs: a new one starts again from 1 and retires the old one, whose copies are then stale.
        { "a record started afresh", Mark { 7, 5, 1, "e1" }, 1, 20, 1, "e2", false, { 20, { 1, 20, 1, "e2", "e1 " }, true } },
        { "a late copy of a retired epoch", Mark { 1, 20, 1, "e2", "e1 " }, 8, 30, 1, "e1", false,
            { 0, { 1, 20, 1, "e2", "e1 " }, false } },
        { "a device that sent no epoch before", Mark { 7, 5 }, 1, 20, 1, "e2", false, { 20, { 1, 20, 1, "e2", " " }, true } },
        // A counted join moves nothing and leaves the mark, however late it arrives.
        { "a join to the same account again", Mark { 2, 40, 1, "j1", "e1 " }, 1, 40, 1, "j2", true,
            { 0, { 2, 40, 1, "j1", "e1 " }, true } },
        { "a first join", std::nullopt, 1, 40, 1, "j1", true, { 0, {}, true } },
    };
    for (Case const& c : cases) {
        // A new request for each case, so that no field carries over from the case before.
        SyncRequest request;
        request.seq = c.seq;
        request.delta = c.delta;
        request.att = c.att;
        request.epoch = c.epoch;
        request.join = c.join;
        EXPECT_EQ(decideDelta(c.last, request), c.expected) << c.what;
    }
    // The balance is held between 0 and 2^53 - 1, the largest value up to which a double keeps
    // every whole number exact: 10 - 25 would be -15 and gives 0, and 95 above 2^53 gives the
    // upper bound.
    EXPECT_EQ(changedBalance(10, -25), 0);
    EXPECT_EQ(changedBalance((std::int64_t { 1 } << 53) - 5, 100), (std::int64_t { 1 } << 53) - 1);
}

// Only the epoch changes from round to round. Number, attempt and delta stay at 1, so a request is
// applied just because its epoch is new, and each one after the first retires the epoch before it.
TEST(ServerRules, KeepsABoundedListOfRetiredEpochs)
{
    std::optional<ExchangeMark> mark;
    SyncRequest request;
    request.seq = 1;
    request.delta = 1;
    request.att = 1;
    for (int epoch = 0; epoch < 40; ++epoch) {
        request.epoch = "e" + std::to_string(epoch);
        DeltaDecision decision = decideDelta(mark, request);
        ASSERT_TRUE(decision.applied) << request.epoch;
        // The mark is fed back in, as storage would do between exchanges; without it each round
        // would look like a first exchange and nothing would be retired.
        mark = decision.mark;
    }
    // After 40 epochs 39 have been retired, e0 to e38, with e39 in use. Each kept name ends in one
    // space, so counting spaces counts names: the list stops at 16.
    EXPECT_EQ(std::count(mark->retired.begin(), mark->retired.end(), ' '), 16);
    // The request still carries number 1, just as a fresh epoch would, so only the list of retired
    // names can refuse it.
    request.epoch = "e38";   // retired, recently
    EXPECT_FALSE(decideDelta(mark, request).applied);
}

// Merging takes the union of items and tiers, the higher points of a season and the later gift as
// a whole. Each of these gives the same result when repeated, so a state that is sent twice does
// no harm.
TEST(ServerRules, MergingTwiceChangesNothingMore)
{
    GameState account { { "a", "b" }, { { "winter-2026", { 40, { 0, 1 }, {} } } }, { "2026-12-10", 3, 10 } };
    GameState sent { { "c", "a" }, { { "winter-2026", { 25, { 1, 2 }, { 0 } } }, { "spring-2027", { 5, {}, {} } } }, { "2026-12-09", 6, 99 } };
    mergeInto(account, sent);
    // Worked through: "c" is appended and "a" is already there; 40 points beat 25; free tiers 0, 1
    // and 1, 2 join to 0, 1, 2; premium tier 0 is added; the unknown season is taken over. The
    // account's gift is the later one and keeps its own counts 3 and 10, not the 6 and 99 sent.
    GameState expected { { "a", "b", "c" }, { { "spring-2027", { 5, {}, {} } }, { "winter-2026", { 40, { 0, 1, 2 }, { 0 } } } },
        { "2026-12-10", 3, 10 } };
    EXPECT_EQ(account, expected);
    mergeInto(account, sent);
    EXPECT_EQ(account, expected);
}

// An exchange writes the account's state back only when the merge says it changed: a change missed
// would be lost, a change claimed would cost a write.
TEST(ServerRules, SaysWhetherAMergeChangedTheAccount)
{
    GameState account { { "a", "b" }, { { "winter-2026", { 40, { 0, 1 }, { 2 } } } }, { "2026-12-10", 3, 10 } };
    GameState fullAccount = account;
    // Both loops test the size and not i, since the copy already holds two items and one season.
    // They end exactly at the bounds, with "a", "b" and "winter-2026" still among the entries.
    for (int i = 0; fullAccount.inv.size() < GameStateLimits::maxItems; ++i)
        fullAccount.inv.push_back("item-" + std::to_string(i));
    for (int i = 0; fullAccount.seasons.size() < GameStateLimits::maxSeasons; ++i)
        fullAccount.seasons["s" + std::to_string(i) + "-2026"] = {};
    // This slice and the next need GameStateLimits::maxItems to be at least 302; with a smaller
    // bound their iterators would run past the end of the list.
    GameState longAccount { { fullAccount.inv.begin(), fullAccount.inv.begin() + 300 }, {}, {} };
    std::vector<std::string> longWithOneMore { fullAccount.inv.begin() + 1, fullAccount.inv.begin() + 302 };
    // into is a reference to one of the local states above, which must therefore outlive the cases
    // and stay unchanged while they run.
    struct Case {
        char const* what;
        GameState const& into;
        GameState sent;
        bool changed;
    };
    // What counts is the outcome, not what was sent: an item or season dropped at the bound is no
    // change, nor are known tiers in another order, but a new season is one even when it is empty.
    // Gifts are compared by day alone, so the same day with other counts changes nothing.
    std::vector<Case> const cases {
        { "nothing sent", account, {}, false },
        { "the same state", account, account, false },
        { "a known item", account, { { "b" }, {}, {} }, false },
        { "a new item", account, { { "b", "c" }, {}, {} }, true },
        { "a new item past the bound", fullAccount, { { "c" }, {}, {} }, false },
        { "a long list of known items", fullAccount, { fullAccount.inv, {}, {} }, false },
        { "a long list with one new item", longAccount, { longWithOneMore, {}, {} }, true },
        { "a new season", account, { {}, { { "spring-2027", {} } }, {} }, true },
        { "a new season past the bound", fullAccount, { {}, { { "spring-2027", { 5, { 1 }, {} } } }, {} }, false },
        { "fewer points", account, { {}, { { "winter-2026", { 39, {}, {} } } }, {} }, false },
        { "more points", account, { {}, { { "winter-2026", { 41, {}, {} } } }, {} }, true },
        { "claimed tiers again", account, { {}, { { "winter-2026", { 0, { 1, 0 }, { 2 } } } }, {} }, false },
        { "a new free tier", account, { {}, { { "winter-2026", { 0, { 5 }, {} } } }, {} }, true },
        { "a new premium tier", account, { {}, { { "winter-2026", { 0, {}, { 0 } } } }, {} }, true },
        { "an earlier gift", account, { {}, {}, { "2026-12-09", 6, 99 } }, false },
        { "the same day, other counts", account, { {}, {}, { "2026-12-10", 6, 99 } }, false },
        { "a later gift", account, { {}, {}, { "2026-12-11", 4, 11 } }, true },
    };
    for (Case const& c : cases) {
        // The merge works in place, so a copy is merged and c.into is left for the comparison.
        GameState merged = c.into;
        EXPECT_EQ(mergeInto(merged, c.sent), c.changed) << c.what;
        // The states themselves are compared too, so a wrong expectation in the table fails here
        // even if mergeInto returns the same wrong answer.
        EXPECT_EQ(merged != c.into, c.changed) << c.what;
    }
}

// Long inventories are merged through a lookup table, short ones by scanning: both give what a plain
// scan gives, repeats and the bound included.
TEST(ServerRules, MergesLongInventoriesAsShortOnes)
{
    // The seed is fixed and told on failure together with the round, so that a failing pair of
    // lists can be drawn again.
    constexpr std::uint64_t seed = 512;
    SplitMix64 random(seed);
    // Ids come from 700 numbers with two endings, 1400 in all, so lists of several hundred contain
    // repeats within themselves and share ids with each other. The long ending makes strings that
    // keep their text on the heap, the bare ids are short enough to be kept inside the string
    // object by common libraries.
    auto someIds = [&](std::size_t count) {
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < count; ++i)
            ids.push_back("item-" + std::to_string(random.below(700)) + (random.below(2) ? "-with-a-name-too-long-to-fit-inline" : ""));
        return ids;
    };
    for (int round = 0; round < 200; ++round) {
        GameState account { someIds(random.below(513)), {}, {} };
        GameState sent { someIds(random.below(513)), {}, {} };
        // Taken before the merge changes account.inv. Repeats already in the account stay as they
        // are; only the ids sent are checked, against the growing list, so one that is sent twice
        // is added once.
        std::vector<std::string> expected = account.inv;
        for (std::string const& id : sent.inv)
            if (expected.size() < GameStateLimits::maxItems && std::find(expected.begin(), expected.end(), id) == expected.end())
                expected.push_back(id);
        mergeInto(account, sent);
        // The order is compared as well, since new ids must follow the old ones in the order they
        // were sent. ASSERT ends the test at the first bad round, before one mistake is printed up
        // to 200 times.
        ASSERT_EQ(account.inv, expected) << "seed " << seed << ", round " << round;
    }
}

TEST(ServerRules, ChecksTheSeasonsDocumentAsTheGameDoes)
{
    // Wraps one season in an otherwise valid document, so that a refusal can only come from the
    // season itself.
    auto document = [](nlohmann::json season) {
        return nlohmann::json { { "v", 1 }, { "updated", "2026-11-28" }, { "seasons", { season } } };
    };
    // The colour mixes upper-case and lower-case hex digits, and both must be accepted.
    nlohmann::json winter = { { "id", "winter" }, { "name", "Winter" }, { "palette", { { "base", "#5B8fd6" } } } };
    EXPECT_TRUE(validSeasonsFile(document(winter)));
    // No seasons at all is valid. The empty array is spelled out because empty braces do not make
    // one in nlohmann::json.
    EXPECT_TRUE(validSeasonsFile({ { "v", 1 }, { "updated", "2026-11-28" }, { "seasons", nlohmann::json::array() } }));
    // Each document breaks one rule and keeps the others, so a check that goes missing shows up
    // under its own name. The names are map keys and must differ: a second entry under the same
    // name would be dropped silently.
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

// Each source is seen winning once: the port flag beats the variable, the games come from the
// variable as no flag names them, and the worker count is left to its default.
TEST(ServerRules, ReadsFlagsOverEnvironmentOverDefaults)
{
    std::map<std::string, std::string> environment { { "HOME", "/home/ann" }, { "LEXORB_SERVER_PORT", "9000" },
        { "LEXORB_SERVER_GAMES", "lexorb, otherword" } };
    // Stands in for the process environment, so the result does not depend on the variables of the
    // machine running the test. An absent name gives nullopt, not an empty string.
    auto lookup = [&](char const* name) -> std::optional<std::string> {
        auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional(found->second);
    };
    // Both ways of writing a flag are used: the value after an equals sign, and the value as the
    // next argument, which may contain an equals sign of its own.
    auto config = readConfig({ "--port=9100", "--postgres", "host=/tmp/pg" }, lookup);
    ASSERT_TRUE(config);
    EXPECT_EQ(config.value().port, 9100);
    EXPECT_EQ(config.value().dataFolder, "/home/ann/.local/share/lexorb-server");
    EXPECT_EQ(config.value().games, (std::set<std::string, std::less<>> { "lexorb", "otherword" }));
    EXPECT_EQ(config.value().storeWorkers, 8);
    // The default thread count is checked as a range from 2 to 4, not as one number.
    EXPECT_GE(config.value().threads, 2);
    EXPECT_LE(config.value().threads, 4);
    EXPECT_TRUE(config.value().corsOrigins.count("lexorb://lexorb.localhost"));
    // Blanks around list entries are dropped. The second address has its ffff one group earlier
    // than an IPv4-mapped address would, so it must stay IPv6. The brackets in the metrics address
    // part its colons from the port's and are not kept in metricsHost.
    auto proxies = readConfig({ "--trusted-proxies", "10.0.0.1, ::ffff:0:0:1,::1", "--metrics-listen", "[::1]:9464" }, lookup);
    ASSERT_TRUE(proxies) << proxies.error().message;
    EXPECT_EQ(proxies.value().trustedProxies, (std::set<std::string, std::less<>> { "10.0.0.1", "::ffff:0:0:1", "::1" }));
    EXPECT_EQ(proxies.value().metricsHost, "::1");
    EXPECT_EQ(proxies.value().metricsPort, 9464);
    // One refusal each: a port above 65535, a flag without its value, an unknown flag, a
    // certificate given alone, zero threads, a proxy given by name, and a metrics address with no
    // host, with a host name, or with a port out of range.
    for (std::vector<std::string> const& bad : std::vector<std::vector<std::string>> {
             { "--port", "70000" }, { "--port" }, { "--nonsense" }, { "--tls-cert", "a.pem" }, { "--threads", "0" },
             { "--trusted-proxies", "10.0.0.1,proxy.example" }, { "--metrics-listen", "9464" }, { "--metrics-listen", "localhost:9464" },
             { "--metrics-listen", "127.0.0.1:99999" } })
        EXPECT_FALSE(readConfig(bad, lookup)) << bad[0];
}

// The query is cut off because it can carry a player's token. Quotes, backslashes, control bytes
// and bytes beyond ASCII become \x and two hex digits, so the path cannot end its quoted log field
// early. A path of 300 characters keeps its first 200, followed by three dots.
TEST(ServerRules, LogsOnlyAPrintablePath)
{
    EXPECT_EQ(AccessLog::loggedPath("/api/sync?player=tk_secret"), "/api/sync");
    EXPECT_EQ(AccessLog::loggedPath("/a\"b\\c\x01\xff"), "/a\\x22b\\x5cc\\x01\\xff");
    EXPECT_EQ(AccessLog::loggedPath(std::string(300, 'a')), std::string(200, 'a') + "...");
}


// One address's requests at given moments, each admitted or refused, with a burst of 3 and 2 a second.
TEST(ServerRules, RateLimitsEachAddressByItsOwnBucket)
{
    using namespace std::chrono_literals;
    // Moments are computed and passed in, never read from the clock, so the test needs no sleeping
    // and its fractions of a second are exact.
    auto const start = RateLimiter::Clock::time_point {} + 1000s;
    struct Step {
        char const* address;
        std::chrono::milliseconds at;
        bool admitted;
    };
    // The steps share one limiter and run in order. At 2 tokens a second, 400 ms bring back 0.8
    // and the request is refused; that refusal must not use up the 0.8, or the token would not be
    // whole at 500 ms. A minute would bring 120 tokens, but the bucket holds 3.
    std::vector<Step> const steps {
        { "203.0.113.5", 0ms, true }, { "203.0.113.5", 0ms, true }, { "203.0.113.5", 0ms, true },
        { "203.0.113.5", 0ms, false },                     // the burst is spent
        { "198.51.100.7", 0ms, true },                     // another address has its own bucket
        { "203.0.113.5", 400ms, false },                   // 0.8 of a token back: not yet
        { "203.0.113.5", 500ms, true },                    // one token back after half a second
        { "203.0.113.5", 500ms, false },
        { "::ffff:203.0.113.5", 500ms, false },            // the same client over a dual-stack socket
        { "203.0.113.5", 60'000ms, true }, { "203.0.113.5", 60'000ms, true }, { "203.0.113.5", 60'000ms, true },
        { "203.0.113.5", 60'000ms, false },                // a long pause refills to the burst, no more
        { "127.0.0.1", 60'000ms, true }, { "127.0.0.1", 60'000ms, true }, { "127.0.0.1", 60'000ms, true },
        { "127.0.0.1", 60'000ms, true },                   // exempt
        { "::ffff:127.0.0.1", 60'000ms, true },
        { "2001:db8:1:2::1", 0ms, true }, { "2001:db8:1:2::2", 0ms, true }, { "2001:db8:1:2:ffff::9", 0ms, true },
        { "2001:db8:1:2::3", 0ms, false },                 // one /64 is one client, however many addresses it uses
        { "2001:db8:1:3::1", 0ms, true },                  // the next /64 is another
    };
    // 2 tokens a second, a burst of 3, and one exempt address, which is admitted a fourth time at
    // the same moment and also in its IPv4-mapped form.
    RateLimiter limiter({ 2, 3, { "127.0.0.1" } });
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(limiter.admit(steps[i].address, start + steps[i].at), steps[i].admitted) << "step " << i << " " << steps[i].address;

    // A rate of 0 turns the limit off: 100 requests at one moment pass although the burst is 1.
    RateLimiter off({ 0, 1, {} });
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(off.admit("203.0.113.5", start));
}


// Failures that differ only in what was being done when they came are one kind, told once.
TEST(ServerRules, TellsEachKindOfStorageFailureOnce)
{
    std::vector<std::string> told;
    // The lines are collected here through the callback, in the order they are told.
    StorageFailures failures([&](std::string const& line) { told.push_back(line); });
    // Ten reports make five kinds. The words before the actual cause do not count, so
    // "lock_account" and "probe" with the same database error are one kind. The full disk comes
    // back after other kinds and is still not told again, so remembering only the latest kind
    // would not be enough.
    for (char const* message : {
             "running a statement: database or disk is full",
             "storing the hello counts (kept for later): running a statement: database or disk is full",
             "checking the disk: the disk of /srv/lexorb is full (under 1 MB free)",
             "lock_account: ERROR:  cannot execute INSERT in a read-only transaction",
             "probe: ERROR:  cannot execute INSERT in a read-only transaction",
             "lock_account: PostgreSQL did not answer within 500 ms",
             "BEGIN: PostgreSQL did not answer within 500 ms",
             "running a statement: database or disk is full",
             "a stored gem balance is damaged (not a whole number from 0 to 2^53 - 1)",
             "a stored gem balance is damaged (not a whole number from 0 to 2^53 - 1)",
         })
        failures.report({ message });
    // Each line keeps the full text of the first report of its kind, with what was being done at
    // that time. Comparing the whole vector checks the order and that nothing else was told.
    std::vector<std::string> const expected {
        "lexorb-server: storage failure: running a statement: database or disk is full (told once; later failures of this kind are not)",
        "lexorb-server: storage failure: checking the disk: the disk of /srv/lexorb is full (under 1 MB free) (told once; later failures of this kind are not)",
        "lexorb-server: storage failure: lock_account: ERROR:  cannot execute INSERT in a read-only transaction (told once; later failures of this kind are not)",
        "lexorb-server: storage failure: lock_account: PostgreSQL did not answer within 500 ms (told once; later failures of this kind are not)",
        "lexorb-server: storage failure: a stored gem balance is damaged (not a whole number from 0 to 2^53 - 1) (told once; later failures of this kind are not)",
    };
    EXPECT_EQ(told, expected);
}

TEST(ServerRules, WritesTheCombinedLogFormat)
{
    auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1797422400));   // 2026-12-16 12:00:00 UTC
    // The 11 is the HTTP version and is written as 1.1. The path loses its query here too, and the
    // line break in the user agent must come out as \x0a, or one request could write a second line
    // into the log.
    AccessEntry entry { "203.0.113.9", "POST", "/api/sync?player=tk_secret", 11, 200, 142, "https://friend.example/lexorb/",
        "Mozilla/5.0 \"quoted\"\n" };
    EXPECT_EQ(AccessLog::line(entry, at),
        "203.0.113.9 - - [16/Dec/2026:12:00:00 +0000] \"POST /api/sync HTTP/1.1\" 200 142 \"https://friend.example/lexorb/\" "
        "\"Mozilla/5.0 \\x22quoted\\x22\\x0a\"\n");
    // A request that could not be read has no method or path: the request field is then a bare "-"
    // without a version, and the zero size and the empty referrer and user agent are written as
    // "-" as well.
    AccessEntry unread { "::1", "-", "-", 11, 400, 0, {}, {} };
    EXPECT_EQ(AccessLog::line(unread, at), "::1 - - [16/Dec/2026:12:00:00 +0000] \"-\" 400 - \"-\" \"-\"\n");
}

// The header is read from its end, where the nearest proxy added its entry, and only as long as
// the address reached so far is a trusted proxy.
TEST(ServerRules, BelievesForwardedForOnlyFromTrustedProxies)
{
    std::set<std::string, std::less<>> const trusted { "10.0.0.1", "10.0.0.2" };
    struct Case {
        char const* what;
        char const* peer;
        char const* forwardedFor;
        char const* client;
    };
    // In the chain case the peer is trusted, so the last entry is taken; that is a trusted proxy
    // too, so the walk goes on to the entry before it, which is not trusted and is the client.
    // When the entries run out, or one is no address, the last address reached is the answer.
    // Blanks are dropped and IPv6 letters come out in lower case.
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
