// Reward tracks: tier points scaled to the season's length, and the rewards of both columns.
#include "meta/record/MetaStore.h"
#include "meta/seasons/RewardTrack.h"
#include "platform/InMemoryKeyValueStore.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Two slots, because the looks of the two take different places on the track: the first gives
// "winter-scene" at tier 3, the second "winter-letters" at tier 10.
std::vector<SlotDef> const gameSlots { { "scene", "Scenery", "scenery" }, { "letters", "Letter colors", "letter set" } };

// Sets only the id, which goes into the item ids, and the number of days, which scales the points.
// The other fields keep their defaults.
ActiveSeason seasonOf(char const* id, int days)
{
    ActiveSeason active;
    active.season.id = id;
    active.days = days;
    return active;
}

// Lifts out the points alone, so a case compares all tiers at once and a failure prints both
// lists.
std::vector<std::int64_t> pointsOf(std::vector<RewardTier> const& track)
{
    std::vector<std::int64_t> points;
    for (auto const& tier : track)
        points.push_back(tier.pts);
    return points;
}

TEST(RewardTrack, TierPointsScaleWithTheSeasonsLength)
{
    using Points = std::vector<std::int64_t>;
    Points const full { 10, 25, 45, 70, 100, 135, 175, 220, 270, 330 };
    Points const quarter { 3, 6, 11, 18, 25, 34, 44, 55, 68, 83 };
    // The expected points are the full ones times days / 45, held between a quarter and one, then
    // rounded. For 29 days the last tier is 330 * 29 / 45 = 212.67, so 213. 11 days would give
    // 0.244, so a quarter applies: 330 / 4 = 82.5, so 83.
    std::vector<std::pair<int, Points>> const cases {
        { 92, full }, { 90, full }, { 45, full },
        { 29, { 6, 16, 29, 45, 64, 87, 113, 142, 174, 213 } },
        { 14, { 3, 8, 14, 22, 31, 42, 54, 68, 84, 103 } },
        { 11, quarter }, { 8, quarter }, { 6, quarter }, { 5, quarter }, { 1, quarter }, { 0, quarter },
    };
    for (auto const& [days, points] : cases)
        EXPECT_EQ(pointsOf(buildTrack(seasonOf("winter", days), gameSlots, "coins")), points) << days << " days";
}

TEST(RewardTrack, RewardsOfBothColumnsForTwoSlots)
{
    auto track = buildTrack(seasonOf("winter", 90), gameSlots, "coins");
    // The loop below indexes the expected lists by the track's size, so a wrong size has to end
    // the test here.
    ASSERT_EQ(track.size(), 10u);
    std::vector<Reward> const free { Reward::gems(20), Reward::coins(200), Reward::ofItem("winter-scene"), Reward::gems(30),
        Reward::coins(400), Reward::ofItem("fx-winter"), Reward::gems(40), Reward::coins(700), Reward::gems(60),
        Reward::ofItem("winter-letters") };
    std::vector<std::optional<Reward>> const premium { std::nullopt, Reward::ofItem("winter-scene-deluxe"), std::nullopt,
        Reward::gems(80), std::nullopt, Reward::gems(100), std::nullopt, Reward::ofItem("winter-letters-deluxe"), std::nullopt,
        Reward::ofItem("fx-winter-gold") };
    for (std::size_t tier = 0; tier < track.size(); ++tier) {
        EXPECT_EQ(track[tier].free, free[tier]) << "tier " << tier + 1;
        EXPECT_EQ(track[tier].premium, premium[tier]) << "tier " << tier + 1;
    }

    // A full track: 150 gems and 1300 coins free, 180 gems premium, besides the six items.
    std::int64_t freeGems = 0, freeCoins = 0, premiumGems = 0;
    int items = 0;
    for (auto const& tier : track) {
        if (tier.free.kind == Reward::Kind::Item)
            ++items;
        if (tier.free.kind == Reward::Kind::Gems)
            freeGems += tier.free.amount;
        if (tier.free.kind == Reward::Kind::Coins)
            freeCoins += tier.free.amount;
        // Half the tiers have no premium reward, so the optional is tested before its kind is
        // read.
        if (tier.premium && tier.premium->kind == Reward::Kind::Gems)
            premiumGems += tier.premium->amount;
        if (tier.premium && tier.premium->kind == Reward::Kind::Item)
            ++items;
    }
    // Added up by tier: 20 + 30 + 40 + 60 gems and 200 + 400 + 700 coins free, 80 + 100 gems
    // premium, and three items in each column.
    EXPECT_EQ(freeGems, 150);
    EXPECT_EQ(freeCoins, 1300);
    EXPECT_EQ(premiumGems, 180);
    EXPECT_EQ(items, 6);
}

TEST(RewardTrack, OneSlotAndNoCoinsChangeTheLastLookAndTheCoinColumn)
{
    // With no second slot, tier 8 repeats the deluxe look of the first and the last tier gives its
    // night look.
    std::vector<SlotDef> const oneSlot { { "board", "Boards", "board" } };
    auto track = buildTrack(seasonOf("eid", 6), oneSlot, "");
    EXPECT_EQ(track[1].free, Reward::gems(20));   // 200 coins as a tenth in gems
    EXPECT_EQ(track[4].free, Reward::gems(40));
    EXPECT_EQ(track[7].free, Reward::gems(70));
    EXPECT_EQ(track[1].premium, Reward::ofItem("eid-board-deluxe"));
    EXPECT_EQ(track[7].premium, Reward::ofItem("eid-board-deluxe"));   // the same item twice
    EXPECT_EQ(track[9].free, Reward::ofItem("eid-board-night"));

    // Claiming both premium deluxe rewards owns the item once.
    InMemoryKeyValueStore memory;
    MetaStore store(memory, "lexorb", nullptr);
    // Six days put the track at a quarter, where the tier at index 7 asks 55 points, so 100 points
    // reach both tiers claimed below.
    store.addPoints("eid-2027", 100);
    EXPECT_TRUE(store.claim("eid-2027", track, 1, Column::Premium));
    EXPECT_TRUE(store.claim("eid-2027", track, 7, Column::Premium));
    EXPECT_EQ(store.record().inv, std::vector<std::string> { "eid-board-deluxe" });
}

TEST(RewardTrack, HalvesRoundUp)
{
    EXPECT_EQ(roundHalfUp(2.5), 3);
    EXPECT_EQ(roundHalfUp(2.49), 2);
    EXPECT_EQ(roundHalfUp(82.5), 83);
    // A half goes up towards zero here, where std::round would go away from zero and give -1.
    EXPECT_EQ(roundHalfUp(-0.5), 0);
}

}
}
