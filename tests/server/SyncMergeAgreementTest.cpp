// The sync merge is written twice: the server merges what a device sends into the account, and the
// page merges the account's answer into its record. Both must reach the same state from the same two
// states, or a device and its account drift apart one exchange at a time. Held together here over
// generated pairs of states.
#include "base/SplitMix64.h"
#include "meta/sync/SyncRecord.h"
#include "server/sync/GameState.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lexorb {
namespace {

// Small pools, so that pairs of states share items, seasons and tiers often.
std::vector<std::string> const itemPool { "hat-red", "hat-blue", "frame-gold", "tile-sea", "tile-sand", "fx-bats" };
std::vector<std::string> const seasonPool { "winter-2026", "winter-2027", "halloween-2026", "ramadan-2027" };
std::vector<std::string> const dayPool { "", "2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02" };

template<typename T>
std::vector<T> pickSome(SplitMix64& random, std::vector<T> const& pool)
{
    std::vector<T> picked = pool;
    random.shuffle(picked);
    picked.resize(random.below(static_cast<std::uint32_t>(pool.size() + 1)));
    return picked;
}

std::vector<int> someTiers(SplitMix64& random)
{
    std::vector<int> tiers { 0, 1, 2, 3, 4, 5 };
    return pickSome(random, tiers);
}

server::GameState someState(SplitMix64& random)
{
    server::GameState state;
    state.inv = pickSome(random, itemPool);
    for (std::string const& key : pickSome(random, seasonPool))
        state.seasons[key] = server::SeasonProgress { static_cast<std::int64_t>(random.below(50)), someTiers(random), someTiers(random) };
    state.daily.last = dayPool[random.below(static_cast<std::uint32_t>(dayPool.size()))];
    if (!state.daily.last.empty())
        state.daily = { state.daily.last, static_cast<int>(random.below(7)), static_cast<std::int64_t>(random.below(400)) };
    return state;
}

// The page's record holding the same state. Seasons are listed in a shuffled order: the record keeps
// the order it met them in, the account keeps them sorted, and neither order may change the merge.
MetaRecord recordOf(server::GameState const& state, SplitMix64& random)
{
    MetaRecord record;
    record.inv = state.inv;
    for (auto const& [key, progress] : state.seasons)
        record.seasons.emplace_back(key, SeasonProgress { .pts = progress.pts, .free = progress.free, .prem = progress.prem });
    random.shuffle(record.seasons);
    record.daily.last = state.daily.last;
    record.daily.step = state.daily.step;
    record.daily.total = state.daily.total;
    return record;
}

// The answer as parseSyncAnswer hands it over: a calendar only when its day is a real one.
SyncAnswer answerOf(server::GameState const& state)
{
    SyncAnswer answer;
    answer.inv = state.inv;
    for (auto const& [key, progress] : state.seasons)
        answer.seasons.emplace_back(key, SeasonProgress { .pts = progress.pts, .free = progress.free, .prem = progress.prem });
    if (!state.daily.last.empty())
        answer.daily = DailyState { .last = state.daily.last, .step = state.daily.step, .total = state.daily.total };
    return answer;
}

server::GameState stateOf(MetaRecord const& record)
{
    server::GameState state;
    state.inv = record.inv;
    for (auto const& [key, progress] : record.seasons)
        state.seasons[key] = server::SeasonProgress { progress.pts, progress.free, progress.prem };
    state.daily = { record.daily.last, record.daily.step, record.daily.total };
    return state;
}

TEST(SyncMergeAgreement, PageAndServerMergeTwoStatesAlike)
{
    SplitMix64 random(20270103);
    for (int round = 0; round < 2000; ++round) {
        server::GameState mine = someState(random);
        server::GameState theirs = someState(random);

        server::GameState onServer = mine;
        server::mergeInto(onServer, theirs);

        MetaRecord onPage = recordOf(mine, random);
        mergeSyncAnswer(onPage, answerOf(theirs), SyncNumbers {}, [](std::string_view) { return true; });

        ASSERT_EQ(stateOf(onPage), onServer) << "round " << round;
    }
}

}
}
