// The start-up errands: one hello a day to the game server (UTC days, the day stored before sending,
// silent in debug mode, under automation and from other hosts), and who registers the offline worker.
#include "platform/InMemoryKeyValueStore.h"
#include "services/LivePlatformServices.h"
#include "tests/support/FailingKeyValueStore.h"
#include "tests/support/FakeHttpClient.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

using testing::FailingKeyValueStore;
using testing::FakeHttpClient;
using testing::StoreFault;

// Checks when a start sends its greeting and when it asks for an offline worker, over an in-memory
// store, a settable clock and an HTTP double that records requests. Each test builds a short-lived
// services object over the rig's shared parts, runs an errand and reads what reached the HTTP
// double, the store or the counter. The day kept under this key carries over from one start to the
// next, so the clock has to be set before the errand runs.
constexpr char helloKey[] = "tarnel.hello.lexorb";

struct SetClock final : Clock {
    Moment at {};
    Moment now() const override { return at; }
};

// Days count from 1970-01-01: 20523 with no hours or minutes is 20523 * 86,400,000 =
// 1,773,187,200,000 ms, the midnight that opens 2026-03-11.
Moment utc(std::int64_t days, std::int64_t hours, std::int64_t minutes)
{
    return momentFromMs(((days * 24 + hours) * 60 + minutes) * 60'000);
}

PageLocation gameServerPage()
{
    return { "https:", std::string(gameServerHost()), "", false, false, false };
}

// The failing store wraps `memory`, so `memory` has to be declared before it. The worker callback
// captures the rig's address, so the rig must outlive the services made from it.
struct HelloRig {
    InMemoryKeyValueStore memory;
    FailingKeyValueStore store { memory };
    SetClock clock;
    FakeHttpClient http;
    int registrations { 0 };

    // Each call makes new services over the same store, clock and HTTP double. Calling it twice
    // therefore plays two starts of the program, the second finding whatever the first one stored.
    LivePlatformServices services(PageLocation location = gameServerPage(), std::string query = "")
    {
        return LivePlatformServices { StartUpServices {
            .store = store,
            .clock = clock,
            .http = http,
            .location = std::move(location),
            .pageQuery = std::move(query),
            .registerWorker = [this] { ++registrations; },
        } };
    }
    // Reads beneath the failing wrapper, so the answer holds even while `store` is set to fail its
    // reads.
    std::optional<std::string> storedDay() const { return memory.read(helloKey).value(); }
};

// A moment before 1970 must round down: -1 divided by 86,400,000 truncates to day 0 in C++, which
// would give 1970-01-01 instead of the day before. 86'400'000 - 1 is the last millisecond of day
// 0, and the last row covers a leap day.
TEST(DailyHello, UtcDateOfAMoment)
{
    struct Case {
        std::int64_t ms;
        char const* date;
    };
    Case const cases[] {
        { 0, "1970-01-01" },
        { -1, "1969-12-31" },
        { 86'400'000 - 1, "1970-01-01" },
        { msOf(utc(20522, 23, 59)), "2026-03-10" },   // 23:59 UTC is already the 11th east of it
        { msOf(utc(20523, 0, 0)), "2026-03-11" },
        { msOf(utc(22704, 12, 0)), "2032-02-29" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(utcDateOf(momentFromMs(c.ms)), c.date) << c.ms;
}

// In the body, `n` is 1 while the store holds no day and 0 once it holds an earlier one. The same
// rig serves all three starts, so the stored day alone makes them differ.
TEST(DailyHello, OncePerUtcDayWithFirstEverThenReturning)
{
    HelloRig rig;
    rig.clock.at = utc(20522, 23, 30);   // 2026-03-10, 08:30 on the 11th in Tokyo
    rig.services().sendDailyHello("lexorb");
    ASSERT_EQ(rig.http.requests.size(), 1u);
    // Refers into the request list, so it is read only before the next send, which may move the
    // list's elements.
    auto const& first = rig.http.requests[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.url, "/api/hello");   // the page's own origin on the web
    EXPECT_EQ(first.body, R"({"g":"lexorb","p":"web","n":1})");
    EXPECT_EQ(first.options.contentType, "application/json");
    EXPECT_EQ(first.options.keepAlive, KeepAlive::Yes);
    EXPECT_EQ(first.options.mode, CorsMode::Cors);
    EXPECT_EQ(rig.storedDay(), "2026-03-10");

    // Later the same UTC day, another start, even with the first send failed: nothing.
    rig.http.fail(0);
    // Still day 20522, so today's date equals the stored 2026-03-10 and the second start stays
    // silent.
    rig.clock.at = utc(20522, 23, 59);
    rig.services().sendDailyHello("lexorb");
    EXPECT_EQ(rig.http.requests.size(), 1u);

    // The next UTC day: a returning player.
    rig.clock.at = utc(20523, 0, 1);
    rig.services().sendDailyHello("lexorb");
    ASSERT_EQ(rig.http.requests.size(), 2u);
    EXPECT_EQ(rig.http.requests[1].body, R"({"g":"lexorb","p":"web","n":0})");
    EXPECT_EQ(rig.storedDay(), "2026-03-11");
}

// The host name decides, not the port: 8443 on the game server still sends to the page's own
// origin. The two shells run on local names, so they need the server's full origin, while plain
// http on localhost is taken for a development server and stays silent.
TEST(DailyHello, WhoSaysHelloAndWhere)
{
    struct Case {
        char const* name;
        PageLocation location;
        std::string query;
        std::string storedKey;   // a key written beforehand, if any
        std::optional<std::string> url;   // none: silent
        char const* platform;
    };
    PageLocation automated = gameServerPage();
    automated.automated = true;
    Case const cases[] {
        { "the game server's page", gameServerPage(), "", "", "/api/hello", "web" },
        { "with another port", { "https:", std::string(gameServerHost()), "8443", false, false, false }, "", "", "/api/hello", "web" },
        { "debug in the address", gameServerPage(), "?debug", "", std::nullopt, "" },
        { "debug anywhere in it", gameServerPage(), "?x=nodebugging", "", std::nullopt, "" },
        { "a stored .debug key", gameServerPage(), "", "tarnel.debug", std::nullopt, "" },
        { "under automation", automated, "", "", std::nullopt, "" },
        { "a copy on another host", { "https:", "mirror.example.org", "", false, false, false }, "", "", std::nullopt, "" },
        { "a local development server", { "http:", "localhost", "8000", false, false, false }, "", "", std::nullopt, "" },
        { "the desktop host", { "http:", "lexorb.localhost", "", false, false, false }, "", "",
            std::string(gameServerOrigin()) + "/api/hello", "windows" },
        { "the mobile shell", { "https:", "localhost", "", false, false, false }, "", "",
            std::string(gameServerOrigin()) + "/api/hello", "android" },
    };
    for (auto const& c : cases) {
        HelloRig rig;
        if (!c.storedKey.empty())
            (void)rig.memory.write(c.storedKey, "1");
        rig.clock.at = utc(20600, 10, 0);
        rig.services(c.location, c.query).sendDailyHello("lexorb");
        if (!c.url) {
            EXPECT_TRUE(rig.http.requests.empty()) << c.name;
            // A silent start must not use up the day either, or a later start that may send would
            // find it taken.
            EXPECT_EQ(rig.storedDay(), std::nullopt) << c.name;
            continue;
        }
        ASSERT_EQ(rig.http.requests.size(), 1u) << c.name;
        EXPECT_EQ(rig.http.requests[0].url, *c.url) << c.name;
        EXPECT_EQ(rig.http.requests[0].body, std::string(R"({"g":"lexorb","p":")") + c.platform + R"(","n":1})") << c.name;
        // The server takes JSON alone, wherever the page runs.
        EXPECT_EQ(rig.http.requests[0].options.contentType, "application/json") << c.name;
        EXPECT_EQ(rig.http.requests[0].options.mode, CorsMode::Cors) << c.name;
    }
}

// With reads failing, the start can't tell whether today's hello went out; with writes failing, it
// can't record that it did. Both must end without a request and without an exception reaching the
// test.
TEST(DailyHello, AFailingStoreEndsItSilently)
{
    for (StoreFault fault : { StoreFault::Reads, StoreFault::Writes, StoreFault::ReadsAndWrites }) {
        HelloRig rig;
        rig.store.fault = fault;
        rig.clock.at = utc(20600, 10, 0);
        rig.services().sendDailyHello("lexorb");
        // Without the day stored, a send would repeat on every start: none is made.
        EXPECT_TRUE(rig.http.requests.empty()) << static_cast<int>(fault);
        EXPECT_EQ(rig.storedDay(), std::nullopt);
    }
}

// Tests the decision by itself and then through the services, where the counter also shows that
// one call registers once. A host that merely begins with "localhost" is refused too, even over
// https.
TEST(OfflineWorker, RegisteredOverHttpsAwayFromLocalServers)
{
    struct Case {
        PageLocation location;
        bool wanted;
    };
    Case const cases[] {
        { { "https:", "play.example.org", "", false, false, false }, true },
        { { "https:", std::string(gameServerHost()), "", false, false, false }, true },
        { { "https:", "localhost", "", false, false, false }, false },   // the mobile shell
        { { "https:", "localhost.example.org", "8443", false, false, false }, false },
        { { "https:", "127.0.0.1", "8443", false, false, false }, false },
        { { "http:", "lexorb.localhost", "", true, false, false }, false },   // the desktop host
        { { "http:", "play.example.org", "", false, false, false }, false },
    };
    for (auto const& c : cases) {
        HelloRig rig;
        EXPECT_EQ(offlineWorkerWanted(c.location), c.wanted) << c.location.protocol << "//" << c.location.hostname;
        rig.services(c.location).registerOfflineWorker();
        EXPECT_EQ(rig.registrations, c.wanted ? 1 : 0) << c.location.hostname;
    }
}

}
}
