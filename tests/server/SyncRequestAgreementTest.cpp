// The page judges what it sends by the rules the server judges it by: any record the page's loader
// keeps makes a request the server takes, however far its values go past the server's bounds, so
// that no record is refused (and then resent unchanged) for ever. Held together over records made
// at and past every bound, and over generated ones.
#include "base/SplitMix64.h"
#include "meta/record/MetaRecord.h"
#include "meta/sync/SyncRecord.h"
#include "server/sync/SyncRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace lexorb {
namespace {

// The parser is handed this set as the known games, so it must hold the name that sentAndRead puts
// into each request.
std::set<std::string, std::less<>> const games { "lexorb" };
constexpr char player[] = "tk_0123456789abcdefghjk";
// Twelve characters: the server answers 400 to a device id of eleven, which would fail each case
// here whatever its record held.
constexpr char device[] = "0123456789ab";

// Takes a record the whole way in one process: the page's code numbers it and writes the request
// text, then the server's own parser reads that text. A refusal comes back as the error of the
// result, so callers must test it before they take the value.
Result<server::SyncRequest> sentAndRead(MetaRecord const& record, bool join = false)
{
    SyncNumbers numbers = syncNumbers(record, join, join ? "j0" : "");
    // The request only points at the record, which therefore has to live until syncRequestText has
    // written the text.
    SyncRequest request { .game = "lexorb", .numbers = numbers, .joinPlayer = join ? player : "", .state = &record };
    return server::parseSyncRequest(syncRequestText(request, player, device), games);
}

// Gives the inside of a JSON list without its brackets: itemIds(2, "item-") makes
// "item-0","item-1", each in quotes. A count of 0 gives an empty text.
std::string itemIds(int count, char const* prefix)
{
    std::string ids;
    for (int i = 0; i < count; ++i)
        ids += (i ? ",\"" : "\"") + std::string(prefix) + std::to_string(i) + "\"";
    return ids;
}

TEST(SyncRequestAgreement, RecordsPastTheServersBoundsAreSentWithinThem)
{
    std::string manySeasons;
    for (int i = 0; i < 300; ++i)
        manySeasons += (i ? "," : "") + std::string("\"s") + std::to_string(i) + "-2026\":{\"pts\":1}";
    // One character more than the 64 an item id may have.
    std::string longId(65, 'a');
    struct Case {
        char const* what;
        std::string stored;
        // Runs on both the plain exchange and the join made from the record, so it must hold for
        // both; where they differ, as in the delta, it has to ask `r.join`.
        std::function<void(server::SyncRequest const&)> check;
    } const cases[] = {
        { "item ids starting with a hyphen, too long, or of other characters are left out",
            R"({"v":1,"inv":["-fx-winter","ok-item",")" + longId + R"(","Caps","a b"]})",
            [](server::SyncRequest const& r) { EXPECT_EQ(r.state.inv, (std::vector<std::string> { "ok-item" })); } },
        { "more than 512 items: the first 512 go",
            R"({"v":1,"inv":[)" + itemIds(600, "item-") + "]}",
            [](server::SyncRequest const& r) {
                ASSERT_EQ(r.state.inv.size(), 512u);
                // Ids count from 0, so the 512th is item-511; this shows that the front of the
                // list was kept, in order.
                EXPECT_EQ(r.state.inv.back(), "item-511");
            } },
        { "tier indexes over 99 and points over 10^9 are held to the bounds",
            R"({"v":1,"seasons":{"winter-2026":{"pts":5000000000,"free":[0,100,150,99],"prem":[250]}}})",
            [](server::SyncRequest const& r) {
                auto const& season = r.state.seasons.at("winter-2026");
                EXPECT_EQ(season.pts, 1'000'000'000);
                // Tiers past 99 are dropped, not lowered to 99 as points are lowered to their
                // maximum: of 0, 100, 150 and 99 only 0 and 99 remain.
                EXPECT_EQ(season.free, (std::vector { 0, 99 }));
                EXPECT_TRUE(season.prem.empty());
            } },
        { "more than 256 seasons: the first 256 go; keys the server does not take are left out",
            R"({"v":1,"seasons":{"-x-2026":{"pts":1},"Winter-2026":{"pts":2},)" + manySeasons + "}}",
            [](server::SyncRequest const& r) { EXPECT_EQ(r.state.seasons.size(), 256u); } },
        { "a daily calendar past its bounds",
            R"({"v":1,"daily":{"last":"2026-13-45","step":9,"total":4000000000}})",
            [](server::SyncRequest const& r) {
                // Month 13 does not exist, and the date arrives empty while the total beside it is
                // still kept, cut to its maximum.
                EXPECT_EQ(r.state.daily.last, "");
                EXPECT_LE(r.state.daily.step, 6);
                EXPECT_EQ(r.state.daily.total, 1'000'000'000);
            } },
        { "a balance and pend past one request's delta",
            R"({"v":1,"gems":9007199254740991,"pend":-9007199254740991,"synced":true,"seq":9007199254740990})",
            [](server::SyncRequest const& r) { EXPECT_EQ(r.delta, r.join ? 0 : -1'000'000'000); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MetaRecord record = metaRecordFromText(c.stored);
        for (bool join : { false, true }) {
            auto read = sentAndRead(record, join);
            ASSERT_TRUE(read) << read.error().message;
            c.check(read.value());
        }
    }
}

// Records of generated values around every bound, held to one rule: the server takes each request.
TEST(SyncRequestAgreement, GeneratedRecordsAreAlwaysTaken)
{
    // The fixed seed makes the same records on every run, so the round number in a failure message
    // is enough to find its record again.
    SplitMix64 random(20270103);
    // Upper-case A is not allowed in an item id and a hyphen not at its start, so these ids mix
    // ones to send with ones to leave out.
    std::string const idCharacters = "abcz09-_A.";
    auto someNumber = [&]() -> std::int64_t {
        std::int64_t const edges[] = { -1, 0, 1, 99, 100, 999'999'999, 1'000'000'000, 1'000'000'001, (std::int64_t { 1 } << 53) - 1 };
        return edges[random.below(std::size(edges))];
    };
    for (int round = 0; round < 300; ++round) {
        MetaRecord record;
        record.gems = someNumber();
        record.pend = random.below(2) ? someNumber() : -someNumber();
        record.synced = random.below(2) == 0;
        // One below the largest value in `edges`, so the number can still go up by one without
        // passing 2^53 - 1.
        record.seq = random.below(4) == 0 ? (std::int64_t { 1 } << 53) - 2 : random.below(10);
        record.att = random.below(3);
        // One record in four gets 520 to 539 items, past the 512 that are sent; the others get 0
        // to 7.
        int items = static_cast<int>(random.below(4) == 0 ? 520 + random.below(20) : random.below(8));
        for (int i = 0; i < items; ++i) {
            std::string id;
            // Lengths run from 1 to 70, on both sides of the limit of 64. The length is drawn
            // once, before the loop starts.
            for (std::uint32_t length = 1 + random.below(70), at = 0; at < length; ++at)
                id += idCharacters[random.below(static_cast<std::uint32_t>(idCharacters.size()))];
            record.inv.push_back(id);
        }
        int seasons = static_cast<int>(random.below(4) == 0 ? 250 + random.below(20) : random.below(4));
        for (int i = 0; i < seasons; ++i) {
            SeasonProgress progress;
            progress.pts = someNumber();
            // Up to 109 tiers drawn from 0 to 139, so they come unsorted, repeated and past 99.
            for (std::uint32_t t = random.below(110); t > 0; --t)
                progress.free.push_back(static_cast<int>(random.below(140)));
            // The index keeps the keys distinct; about one in five starts with a hyphen, which the
            // server does not take.
            std::string key = (random.below(5) == 0 ? "-" : "") + std::string("season") + std::to_string(i) + "-2026";
            record.seasons.emplace_back(key, progress);
        }
        record.daily.step = static_cast<int>(random.below(10));
        record.daily.total = someNumber();
        // The second date has the right form but names a day that February never has.
        record.daily.last = random.below(2) ? "2026-12-31" : "2026-02-30";
        for (bool join : { false, true }) {
            auto read = sentAndRead(record, join);
            ASSERT_TRUE(read) << "round " << round << ": " << read.error().message;
        }
    }
}

}
}
