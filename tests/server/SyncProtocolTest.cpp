// The sync protocol over real HTTP against the server program, on SQLite and on PostgreSQL (two
// server processes sharing one database): the exchange table, bad requests that change nothing, two
// devices syncing one account at once with lost answers, and a kill -9 in the middle of it.
#include "tests/server/CreditWork.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <random>
#include <thread>

namespace lexorb::server::testing {
namespace {

using Json = nlohmann::json;

// Drives the server program through POST /api/sync and checks what it answers and keeps. Servers
// starts the processes on the storage under test, and syncRequest builds well-formed bodies whose
// fields a test can replace. The table test sends fixed exchanges one after another, so a row
// depends on the account the rows before it left. The concurrent tests model the client side
// instead: playDevice keeps a ledger of pending and total gains in a Device, and once the threads
// are joined the balance read by accountGems must equal the sum of both totals.
constexpr char const* playerA = "tk_0123456789abcdefghjk";
constexpr char const* playerB = "tk_zzzzzzzzzzzzzzzzzzzz";
// An id of this form has to exist on the server already: a plain exchange with it expects 404,
// where the first exchange of playerA creates the account.
constexpr char const* issuedPlayer = "tp_abcdefghijklmnopqrstuvwx";
// Device ids here are twelve characters long; the bad-request test sends one of eleven and expects
// 400.
constexpr char const* deviceOne = "devone000001";
constexpr char const* deviceTwo = "devtwo000002";

// Builds a complete, valid request with empty inventory, seasons and calendar. Tests pass in extra
// just the fields they care about, and can also use it to replace a good value with a wrong one,
// such as a delta of 1.5 over the integer given as argument.
Json syncRequest(std::string player, std::string device, std::int64_t seq, std::int64_t delta, Json extra = Json::object())
{
    Json request = { { "game", "lexorb" }, { "player", player }, { "device", device }, { "seq", seq }, { "delta", delta },
        { "inv", Json::array() }, { "seasons", Json::object() }, { "daily", { { "last", "" }, { "step", 0 }, { "total", 0 } } },
        { "join", false } };
    // update replaces whole top-level values and does not merge nested objects. A daily with just
    // last and step therefore loses the default total, which is why the "later calendar" row
    // expects the total back as 0 from the server's side.
    request.update(extra);
    return request;
}

enum class Storage { Sqlite, Postgres };

// One or two server processes on one storage, for one test.
class Servers {
public:
    // The cluster has to be up before the first process starts, because arguments() looks at
    // m_cluster to choose the storage. If PostgreSQL can't be started, the constructor throws with
    // the reason, and the test fails with that text instead of running on the wrong storage.
    explicit Servers(Storage storage, int count = 1)
    {
        if (storage == Storage::Postgres) {
            std::string whyNot;
            m_cluster = PostgresCluster::start(whyNot);
            if (!m_cluster)
                throw std::runtime_error(whyNot);
        }
        for (int i = 0; i < count; ++i)
            startOne();
    }

    // Processes started here get the same arguments, so they share one storage and differ in their
    // port.
    void startOne()
    {
        m_processes.push_back(std::make_unique<ServerProcess>(arguments()));
    }

    ServerProcess& operator[](std::size_t i) { return *m_processes.at(i); }
    std::size_t size() const { return m_processes.size(); }
    // The new process may listen on another port, so callers must read port() again and drop
    // clients made for the old one.
    void restart(std::size_t i)
    {
        // Destroys the old process object before the new one is built. With the assignment alone,
        // make_unique would run first, and two processes would be given the same data folder for a
        // moment.
        m_processes.at(i).reset();
        m_processes.at(i) = std::make_unique<ServerProcess>(arguments());
    }

private:
    std::vector<std::string> arguments() const
    {
        // Two games are enabled because the exchange table needs a second one to show what a
        // player's games share; a game outside this list serves as a bad request.
        std::vector<std::string> arguments { "--access-log", "off", "--games", "lexorb,otherword" };
        if (m_cluster)
            arguments.insert(arguments.end(), { "--postgres", m_cluster->conninfo() });
        else
            arguments.insert(arguments.end(), { "--data", m_data.path() });
        return arguments;
    }

    // Members are destroyed in reverse order, so the processes go first and the data folder and
    // the cluster they work on go after them. Keep m_processes last.
    TempFolder m_data;
    std::optional<PostgresCluster> m_cluster;
    std::vector<std::unique_ptr<ServerProcess>> m_processes;
};

// The parameter is the storage, so a TEST_P of this suite runs once on SQLite and once on
// PostgreSQL.
class SyncProtocol : public ::testing::TestWithParam<Storage> { };

// Gives the test name a readable ending in place of an index. GoogleTest accepts just letters,
// digits and underscores here.
std::string storageName(::testing::TestParamInfo<Storage> const& info)
{
    return info.param == Storage::Sqlite ? "Sqlite" : "Postgres";
}

// The empty first argument leaves out the instantiation prefix, so a name reads
// SyncProtocol.BadRequestsAre400AndChangeNothing/Sqlite.
INSTANTIATE_TEST_SUITE_P(, SyncProtocol, ::testing::Values(Storage::Sqlite, Storage::Postgres), storageName);

// Each row is sent in order to one server (rows alternate between the two processes when there are
// two); a row expects a status and, for 200, the answer's fields it names.
struct Exchange {
    char const* what;
    Json request;
    unsigned status;
    // Left empty, it checks the status alone; that is how the 404 rows use it.
    Json expected = Json::object();
};

// Each row is sent in order to one server, rows alternating between the processes when there are two.
void runTable(Servers& servers, std::vector<Exchange> const& table)
{
    std::vector<std::unique_ptr<TestClient>> clients;
    for (std::size_t i = 0; i < servers.size(); ++i)
        clients.push_back(std::make_unique<TestClient>(servers[i].port()));
    for (std::size_t row = 0; row < table.size(); ++row) {
        Exchange const& exchange = table[row];
        SCOPED_TRACE(exchange.what);
        auto reply = clients[row % clients.size()]->post("/api/sync", exchange.request.dump());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, exchange.status);
        if (exchange.status != 200)
            continue;
        Json answer = Json::parse(reply->body);
        for (auto const& [key, value] : exchange.expected.items())
            EXPECT_EQ(answer[key], value) << key;
    }
}

TEST_P(SyncProtocol, ExchangesSettleGemsOnceAndMergeTheRest)
{
    Servers servers(GetParam(), GetParam() == Storage::Postgres ? 2 : 1);
    Json winter40 = { { "winter-2026", { { "pts", 40 }, { "free", { 0, 1 } }, { "prem", Json::array() } } } };
    Json winter25 = { { "winter-2026", { { "pts", 25 }, { "free", { 1, 2 } }, { "prem", { 0 } } } } };
    std::vector<Exchange> const table {
        { "a first exchange creates the account", syncRequest(playerA, deviceOne, 1, 100, { { "inv", { "winter-scene" } } }), 200,
            { { "gems", 100 }, { "inv", { "winter-scene" } } } },
        { "the same request again (answer lost) applies nothing", syncRequest(playerA, deviceOne, 1, 100), 200, { { "gems", 100 } } },
        { "the same number with 30 more gained meanwhile applies only the 30", syncRequest(playerA, deviceOne, 1, 130), 200,
            { { "gems", 130 } } },
        { "the next number applies its delta; items merge by union",
            syncRequest(playerA, deviceOne, 2, 5, { { "inv", { "fx-winter", "winter-scene" } } }), 200,
            { { "gems", 135 }, { "inv", { "winter-scene", "fx-winter" } } } },
        { "an older number applies nothing", syncRequest(playerA, deviceOne, 1, 999), 200, { { "gems", 135 } } },
        { "a join of an unknown generated id", syncRequest(playerB, deviceTwo, 1, 50, { { "join", true } }), 404 },
        { "a join of an unknown issued id", syncRequest(issuedPlayer, deviceTwo, 1, 50, { { "join", true } }), 404 },
        { "an exchange of an issued id the server never made", syncRequest(issuedPlayer, deviceTwo, 1, 50), 404 },
        { "a join of a known id adds the device's gems and items",
            syncRequest(playerA, deviceTwo, 1, 50, { { "join", true }, { "inv", { "spring-letters" } } }), 200,
            { { "gems", 185 }, { "inv", { "winter-scene", "fx-winter", "spring-letters" } } } },
        { "season points", syncRequest(playerA, deviceTwo, 2, 0, { { "seasons", winter40 } }), 200,
            { { "seasons", { { "winter-2026", { { "pts", 40 }, { "free", { 0, 1 } }, { "prem", Json::array() } } } } } } },
        { "points by maximum, tiers by union", syncRequest(playerA, deviceOne, 3, 0, { { "seasons", winter25 } }), 200,
            { { "seasons", { { "winter-2026", { { "pts", 40 }, { "free", { 0, 1, 2 } }, { "prem", { 0 } } } } } } } },
        { "a calendar", syncRequest(playerA, deviceOne, 4, 0, { { "daily", { { "last", "2026-12-10" }, { "step", 3 }, { "total", 10 } } } }),
            200, { { "daily", { { "last", "2026-12-10" }, { "step", 3 }, { "total", 10 } } } } },
        { "an earlier calendar is ignored, even with a larger total",
            syncRequest(playerA, deviceTwo, 3, 0, { { "daily", { { "last", "2026-12-09" }, { "step", 6 }, { "total", 99 } } } }), 200,
            { { "daily", { { "last", "2026-12-10" }, { "step", 3 }, { "total", 10 } } } } },
        { "a later calendar wins whole",
            syncRequest(playerA, deviceTwo, 4, 0, { { "daily", { { "last", "2026-12-11" }, { "step", 4 } } } }), 200,
            { { "daily", { { "last", "2026-12-11" }, { "step", 4 }, { "total", 0 } } } } },
        { "spending more than the balance stops at 0", syncRequest(playerA, deviceOne, 5, -1000), 200, { { "gems", 0 } } },
        { "another game of the same player shares the gems but not the items",
            syncRequest(playerA, deviceOne, 1, 7, { { "game", "otherword" } }), 200, { { "gems", 7 }, { "inv", Json::array() } } },
    };
    runTable(servers, table);
}

// Copies that come late or twice, joins typed again and records started afresh, as the page sends
// them with attempts (`att`) and epochs (`ep`): each gem counts once.
TEST_P(SyncProtocol, LateCopiesJoinsAgainAndFreshRecordsCountOnce)
{
    Servers servers(GetParam(), GetParam() == Storage::Postgres ? 2 : 1);
    auto counted = [](std::int64_t seq, std::int64_t delta, std::int64_t att, char const* epoch, Json extra = Json::object()) {
        extra["att"] = att;
        extra["ep"] = epoch;
        return syncRequest(playerA, deviceOne, seq, delta, extra);
    };
    std::vector<Exchange> const table {
        { "a first exchange", counted(1, 100, 1, "e1"), 200, { { "gems", 100 }, { "applied", true } } },
        { "a retry with 15 more gained meanwhile", counted(2, 15, 2, "e1"), 200, { { "gems", 115 } } },
        { "the original, delayed, after its retry: nothing", counted(2, 10, 1, "e1"), 200, { { "gems", 115 }, { "applied", false } } },
        { "a duplicate of the retry: nothing", counted(2, 15, 2, "e1"), 200, { { "gems", 115 }, { "applied", false } } },
        { "the next number", counted(3, 5, 1, "e1"), 200, { { "gems", 120 } } },
        // A join moves no gems, however often it is typed; the gems owed go in ordinary exchanges.
        { "a join", syncRequest(playerA, deviceTwo, 1, 0, { { "join", true }, { "att", 1 }, { "ep", "j1" } }), 200, { { "gems", 120 } } },
        { "what the joined device owes", syncRequest(playerA, deviceTwo, 2, 40, { { "att", 1 }, { "ep", "j1" } }), 200,
            { { "gems", 160 } } },
        { "the same key typed again", syncRequest(playerA, deviceTwo, 1, 0, { { "join", true }, { "att", 1 }, { "ep", "j2" } }), 200,
            { { "gems", 160 } } },
        { "what it owes then", syncRequest(playerA, deviceTwo, 2, 40, { { "att", 1 }, { "ep", "j2" } }), 200, { { "gems", 200 } } },
        { "a late copy of the first join's exchange: its epoch is retired",
            syncRequest(playerA, deviceTwo, 2, 40, { { "att", 1 }, { "ep", "j1" } }), 200, { { "gems", 200 }, { "applied", false } } },
        { "a late copy of the first join changes nothing",
            syncRequest(playerA, deviceTwo, 1, 0, { { "join", true }, { "att", 1 }, { "ep", "j1" } }), 200, { { "gems", 200 } } },
        // The record of device one is lost: it starts again at 1 in a new epoch.
        { "a fresh record's first exchange", counted(1, 20, 1, "e2"), 200, { { "gems", 220 }, { "applied", true } } },
        { "its next", counted(2, 20, 1, "e2"), 200, { { "gems", 240 } } },
        { "and the next", counted(3, 20, 1, "e2"), 200, { { "gems", 260 } } },
        { "a late copy from before the record was lost", counted(4, 30, 1, "e1"), 200, { { "gems", 260 }, { "applied", false } } },
        { "a device without attempts keeps the old rules", syncRequest(playerA, "devthree0003", 1, 10), 200, { { "gems", 270 } } },
        { "its repeat with 5 more applies the 5", syncRequest(playerA, "devthree0003", 1, 15), 200, { { "gems", 275 } } },
        { "an attempt number out of range", counted(5, 1, -1, "e2"), 400 },
        { "an epoch of other characters", counted(5, 1, 1, "E-2"), 400 },
    };
    runTable(servers, table);
}

TEST_P(SyncProtocol, BadRequestsAre400AndChangeNothing)
{
    Servers servers(GetParam());
    TestClient client(servers[0].port());
    // The known state that the bad requests must leave alone: 10 gems and one item.
    Json base = syncRequest(playerA, deviceOne, 1, 10, { { "inv", { "winter-scene" } } });
    auto first = client.post("/api/sync", base.dump());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);

    // Brackets that are opened 5000 deep and not closed, to try the parser's handling of nesting
    // as well as of broken text.
    std::string deep(5000, '[');
    // The rows that send number 2 with delta 5 for this player and device would raise the balance
    // to 15 if they were accepted. The delta beyond 64 bits is written as raw text because no
    // std::int64_t can carry it through syncRequest.
    std::vector<std::pair<char const*, std::string>> const bad {
        { "not JSON", "{\"game\": " },
        { "a list", "[]" },
        { "an empty object", "{}" },
        { "deeply nested", deep },
        { "an unknown game", syncRequest(playerA, deviceOne, 2, 5, { { "game", "nosuchgame" } }).dump() },
        { "a short player id", syncRequest("tk_0123", deviceOne, 2, 5).dump() },
        { "a player id with a letter outside the key alphabet", syncRequest("tk_0123456789abcdefghji", deviceOne, 2, 5).dump() },
        { "an upper-case player id", syncRequest("tk_0123456789ABCDEFGHJK", deviceOne, 2, 5).dump() },
        { "a device id of 11 characters", syncRequest(playerA, "devone00000", 2, 5).dump() },
        { "a fractional delta", syncRequest(playerA, deviceOne, 2, 5, { { "delta", 1.5 } }).dump() },
        { "a delta as text", syncRequest(playerA, deviceOne, 2, 5, { { "delta", "5" } }).dump() },
        { "a huge delta", syncRequest(playerA, deviceOne, 2, 10'000'000'000).dump() },
        { "a huge negative delta", syncRequest(playerA, deviceOne, 2, -10'000'000'000).dump() },
        { "a delta beyond 64 bits", R"({"game":"lexorb","player":"tk_0123456789abcdefghjk","device":"devone000001","seq":2,"delta":123456789012345678901234567890})" },
        { "seq 0", syncRequest(playerA, deviceOne, 0, 5).dump() },
        { "a negative seq", syncRequest(playerA, deviceOne, -1, 5).dump() },
        { "a seq past 2^53", syncRequest(playerA, deviceOne, std::int64_t { 1 } << 60, 5).dump() },
        { "inv not a list", syncRequest(playerA, deviceOne, 2, 5, { { "inv", "winter-scene" } }).dump() },
        { "an item that is a number", syncRequest(playerA, deviceOne, 2, 5, { { "inv", { 7 } } }).dump() },
        { "an item off its pattern", syncRequest(playerA, deviceOne, 2, 5, { { "inv", { "Winter Scene" } } }).dump() },
        { "seasons a list", syncRequest(playerA, deviceOne, 2, 5, { { "seasons", Json::array() } }).dump() },
        { "a season key without a year", syncRequest(playerA, deviceOne, 2, 5, { { "seasons", { { "winter", { { "pts", 1 } } } } } }).dump() },
        { "negative points", syncRequest(playerA, deviceOne, 2, 5, { { "seasons", { { "winter-2026", { { "pts", -1 } } } } } }).dump() },
        { "a tier past 99", syncRequest(playerA, deviceOne, 2, 5, { { "seasons", { { "winter-2026", { { "free", { 100 } } } } } } }).dump() },
        { "a daily step of 7", syncRequest(playerA, deviceOne, 2, 5, { { "daily", { { "step", 7 } } } }).dump() },
        { "a daily date off the calendar", syncRequest(playerA, deviceOne, 2, 5, { { "daily", { { "last", "2026-13-01" } } } }).dump() },
        { "a negative daily total", syncRequest(playerA, deviceOne, 2, 5, { { "daily", { { "total", -1 } } } }).dump() },
        { "join as text", syncRequest(playerA, deviceOne, 2, 5, { { "join", "yes" } }).dump() },
    };
    for (auto const& [what, body] : bad) {
        SCOPED_TRACE(what);
        auto reply = client.post("/api/sync", body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400u);
        // The answer must carry an error field; a missing one reads as null and fails here.
        EXPECT_NE(Json::parse(reply->body, nullptr, false)["error"], nullptr);
    }
    // The padding alone is 70,000 bytes, and the expected status is 413, distinct from the 400 of
    // a body that is small enough but malformed.
    auto oversized = client.post("/api/sync", syncRequest(playerA, deviceOne, 2, 5, { { "pad", std::string(70'000, 'x') } }).dump());
    ASSERT_TRUE(oversized);
    EXPECT_EQ(oversized->status, 413u);

    // The same first request again: a repeat, so the answer is the account as the bad ones left it.
    auto after = TestClient(servers[0].port()).post("/api/sync", base.dump());
    ASSERT_TRUE(after);
    Json answer = Json::parse(after->body);
    // Still 10: repeating number 1 with the same delta adds nothing, so this request reads the
    // account without changing it.
    EXPECT_EQ(answer["gems"], 10);
    EXPECT_EQ(answer["inv"], Json({ "winter-scene" }));
    EXPECT_EQ(answer["seasons"], Json::object());
}

// A device as the game runs one: `pend` grows with what it gains and shrinks by what an answer
// confirms; an exchange whose answer is lost leaves both as they were, so the next one sends the same
// number with a larger delta.
struct Device {
    std::string id;
    // Gains not yet confirmed by an answer; the whole amount goes out as the next delta.
    std::int64_t pend { 0 };
    // The last number that got an answer; a request carries this plus one.
    std::int64_t seq { 0 };
    // Sum of the gains so far, not lowered by confirmations. It is this device's share of the
    // balance expected at the end.
    std::int64_t gained { 0 };
};

// Plays `rounds` exchanges of `device` against whichever port `port` names at the time; one in five
// answers is thrown away as if lost. Ends with exchanges until one is answered, so that nothing is
// left pending.
void playDevice(Device& device, std::atomic<unsigned short> const& port, int rounds, unsigned seed)
{
    // A fixed seed repeats the same gains and lost answers in each run; how the two threads
    // interleave still varies.
    std::mt19937 random(seed);
    // Opens a new client for each exchange and reads the port at that moment, so a restarted
    // server is found without telling the device.
    auto oneExchange = [&](bool loseAnswer) {
        TestClient client(port.load());
        std::int64_t delta = device.pend;
        auto reply = client.post("/api/sync", syncRequest(playerA, device.id, device.seq + 1, delta).dump());
        // The loss is decided after the server has replied, so the gems may already be on the
        // account. If 4 pending gems are sent as number 1 and the answer is dropped, a further
        // gain of 3 makes the next request number 1 with delta 7, and the server must add just 3.
        if (!reply || reply->status != 200 || loseAnswer)
            return false;
        device.pend -= delta;
        device.seq += 1;
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        std::int64_t gain = 1 + static_cast<std::int64_t>(random() % 9);
        device.pend += gain;
        device.gained += gain;
        // The result is ignored on purpose: what was not confirmed stays in pend and goes out with
        // the next round.
        oneExchange(random() % 5 == 0);
    }
    // Up to 400 tries with 50 ms between them give about 20 seconds for a server to come back. If
    // they run out, the leftover pend shows up in the caller's check.
    for (int tries = 0; tries < 400 && !oneExchange(false); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Returns -1 when no 200 answer came, which can't equal a sum of gains, since those are positive.
std::int64_t accountGems(unsigned short port)
{
    // A fresh device's first exchange with nothing to add reads the balance.
    auto reply = TestClient(port).post("/api/sync", syncRequest(playerA, "reader000001", 1, 0).dump());
    return reply && reply->status == 200 ? Json::parse(reply->body)["gems"].get<std::int64_t>() : -1;
}

TEST_P(SyncProtocol, TwoDevicesAtOnceWithLostAnswersSumEveryGain)
{
    // SQLite keeps one process per file; on PostgreSQL each device talks to its own process.
    Servers servers(GetParam(), GetParam() == Storage::Postgres ? 2 : 1);
    std::atomic<unsigned short> portOne { servers[0].port() };
    // The last process is the second one on PostgreSQL and the same one as portOne on SQLite.
    std::atomic<unsigned short> portTwo { servers[servers.size() - 1].port() };
    Device one { deviceOne }, two { deviceTwo };
    std::thread first([&] { playDevice(one, portOne, 300, 1); });
    std::thread second([&] { playDevice(two, portTwo, 300, 2); });
    // A Device is plain data used by its own thread, so its fields may be read here only after the
    // join.
    first.join();
    second.join();
    EXPECT_EQ(one.pend, 0);
    EXPECT_EQ(two.pend, 0);
    EXPECT_EQ(accountGems(portOne), one.gained + two.gained);
}

// A kill can fall between the server's storing of an exchange and its answer. The device then
// repeats the number with a larger delta, and the sum comes out right only if the balance and the
// record of what was applied survived together.
TEST_P(SyncProtocol, KillMinusNineAndRestartLosesNothingAndCountsNothingTwice)
{
    Servers servers(GetParam());
    std::atomic<unsigned short> port { servers[0].port() };
    Device one { deviceOne }, two { deviceTwo };
    std::thread first([&] { playDevice(one, port, 300, 3); });
    std::thread second([&] { playDevice(two, port, 300, 4); });
    // Kills the server twice while both devices are playing. During the 100 ms without a server
    // their requests fail, but the rounds go on and the gains pile up in pend.
    for (int kill = 0; kill < 2; ++kill) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        servers[0].kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        servers.restart(0);
        // Until this store the devices keep trying the old port and fail, which counts as a lost
        // answer.
        port = servers[0].port();
    }
    first.join();
    second.join();
    EXPECT_EQ(one.pend, 0);
    EXPECT_EQ(two.pend, 0);
    EXPECT_EQ(accountGems(port), one.gained + two.gained);
}

}
}

namespace lexorb::server::testing {
namespace {

// `count` item ids of 64 characters (the longest allowed), distinct for each `batch`.
Json manyItems(int batch, int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string id = "item-" + std::to_string(batch) + "-" + std::to_string(i) + "-";
        items.push_back(id + std::string(64 - id.size(), 'x'));
    }
    return items;
}

// A request of at most 64 KB could once fill an account to hundreds of KB, after which every tiny
// exchange read, merged and answered all of it. An account now holds at most 32 KB per game: the
// exchange that would take it past is refused whole, and every answer stays within the bound.
TEST_P(SyncProtocol, AnAccountStopsAtItsBoundAndItsAnswersStayWithinIt)
{
    Servers servers(GetParam());
    TestClient client(servers[0].port());
    auto exchange = [&](std::int64_t seq, Json extra) {
        auto reply = client.post("/api/sync", syncRequest(playerA, deviceOne, seq, 1, std::move(extra)).dump());
        EXPECT_TRUE(reply);
        return reply.value_or(Reply {});
    };
    Reply first = exchange(1, { { "inv", manyItems(0, 300) } });   // about 20 KB
    ASSERT_EQ(first.status, 200u) << first.body;
    Reply over = exchange(2, { { "inv", manyItems(1, 300) } });   // past 32 KB together
    EXPECT_EQ(over.status, 413u);
    EXPECT_NE(over.body.find("32 KB"), std::string::npos) << over.body;
    // Nothing of the refused exchange was kept: not its items, not its gem.
    Reply small = exchange(3, Json::object());
    ASSERT_EQ(small.status, 200u);
    Json answer = Json::parse(small.body);
    EXPECT_EQ(answer["inv"], manyItems(0, 300));
    EXPECT_EQ(answer["gems"], 2);
    EXPECT_LE(small.body.size(), 32u * 1024);
    // Seasons count towards the same bound: a hundred with every tier claimed take it past.
    Json seasons = Json::object();
    for (int s = 0; s < 100; ++s) {
        Json tiers = Json::array();
        for (int t = 0; t < 100; ++t)
            tiers.push_back(t);
        seasons["season" + std::to_string(s) + "-2026"] = { { "pts", 1 }, { "free", tiers }, { "prem", Json::array() } };
    }
    EXPECT_EQ(exchange(4, { { "seasons", seasons } }).status, 413u);
    // Within the bound an account still grows.
    Reply more = exchange(5, { { "inv", manyItems(2, 100) } });
    EXPECT_EQ(more.status, 200u);
    EXPECT_EQ(Json::parse(more.body)["inv"].size(), 400u);
}

}
}

#include "server/storage/PostgresAccountStore.h"

namespace lexorb::server::testing {
namespace {

// On PostgreSQL too the waiting transactions share one commit: one that fails leaves no trace, the
// later ones see the earlier ones' writes, and all of it is there for another connection.
TEST(PostgresBatch, AFailingTransactionLeavesNoTraceAndTheOthersAreStored)
{
    std::string whyNot;
    auto cluster = PostgresCluster::start(whyNot);
    ASSERT_TRUE(cluster) << whyNot;
    auto store = PostgresAccountStore::open(cluster->conninfo());
    ASSERT_TRUE(store) << store.error().message;
    auto outcomes = store.value()->transactEach({ credit(playerA, 10), credit(playerB, 5, true), credit(playerA, 3), credit(issuedPlayer, 7) });
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes[0]);
    EXPECT_FALSE(outcomes[1]);
    EXPECT_TRUE(outcomes[2]);
    EXPECT_TRUE(outcomes[3]);

    auto reader = PostgresAccountStore::open(cluster->conninfo());
    ASSERT_TRUE(reader);
    auto balance = [&](std::string const& player) {
        std::optional<std::int64_t> found;
        EXPECT_TRUE(reader.value()->transact([&](AccountTransaction& transaction) -> Result<Ok> {
            auto locked = transaction.lockAccount(player, CreateMissing::No);
            if (!locked)
                return locked.error();
            found = locked.value();
            return Ok {};
        }));
        return found;
    };
    EXPECT_EQ(balance(playerA), 13);
    EXPECT_EQ(balance(playerB), std::nullopt);
    EXPECT_EQ(balance(issuedPlayer), 7);
}

}
}
