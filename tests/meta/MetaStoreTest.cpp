// MetaStore: the wallet, the inventory, season progress and claims, and the daily gift calendar, each
// change written whole, and a failing store never costing the record in memory.
#include "common/DayKey.h"
#include "meta/MetaClock.h"
#include "meta/record/MetaStore.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/FailingKeyValueStore.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// The store is opened with the short name "lexorb" and has to arrive at this full key itself. The
// tests seed and read the backing memory under it directly, so a change in how the key is built
// breaks them.
constexpr char key[] = "tarnel.vm.lexorb";

// MetaStore talks to the fault-injecting wrapper, while the helpers read the memory underneath it.
// That is why stored text can still be checked while the wrapper is failing. `memory` stands
// before `store` because the wrapper is built from it, and members are initialised in declaration
// order.
struct StoreRig {
    InMemoryKeyValueStore memory;
    testing::FailingKeyValueStore store { memory };
    std::vector<std::int64_t> coinsPaid;

    MetaStore open()
    {
        // The callback captures the rig's address, so the rig must outlive the stores it opens and
        // stay where it is.
        return MetaStore(store, "lexorb", [this](std::int64_t amount) { coinsPaid.push_back(amount); });
    }
    std::string stored() const
    {
        auto text = memory.read(key);
        // Two checks: the first is that the read succeeded, the second that the key holds a text
        // at all.
        return text && text.value() ? *text.value() : "";
    }
    MetaRecord reloaded() const { return metaRecordFromText(stored()); }
};

// The base season's track shape: tier points and one premium reward on tier 2.
std::vector<RewardTier> smallTrack()
{
    // Tiers are addressed by zero-based index, so the one with the premium reward is index 1 and
    // needs 25 points.
    return {
        { 10, Reward::gems(20), std::nullopt },
        { 25, Reward::coins(200), Reward::ofItem("winter-scene-deluxe") },
        { 45, Reward::ofItem("winter-scene"), std::nullopt },
    };
}

// The result of noonOf is dereferenced unchecked, so pass only valid days written like
// "2026-12-01".
Moment noon(char const* day) { return *noonOf(day); }

TEST(MetaStore, LoadsUnderTheGamesKeyAndLeavesAnUnusableTextUntilTheFirstSave)
{
    StoreRig rig;
    (void)rig.memory.write(key, R"({"v":2,"gems":900})");
    MetaStore store = rig.open();
    EXPECT_EQ(store.key(), key);
    EXPECT_EQ(store.record().gems, 0);
    // Loading writes nothing back: the refused text stays byte for byte as it was seeded.
    EXPECT_EQ(rig.stored(), R"({"v":2,"gems":900})");
    store.give(Reward::gems(10));
    // 10 and not 910: the gift is added to the new record, and the save replaces the old text
    // whole.
    EXPECT_EQ(rig.reloaded().gems, 10);
    EXPECT_NE(rig.stored().find(R"("v":1)"), std::string::npos);
}

TEST(MetaStore, GemsMoveBalanceAndPendTogetherCoinsGoToTheHost)
{
    StoreRig rig;
    MetaStore store = rig.open();
    store.give(Reward::gems(50));
    EXPECT_EQ(store.record().gems, 50);
    EXPECT_EQ(store.record().pend, 50);

    store.give(Reward::coins(200));
    EXPECT_EQ(rig.coinsPaid, std::vector<std::int64_t> { 200 });
    EXPECT_EQ(store.record().gems, 50);
    EXPECT_EQ(store.record().pend, 50);

    // Spending more than was gained since the last sync leaves pend negative.
    store.record().pend = 10;
    EXPECT_TRUE(store.spend(50));
    EXPECT_EQ(store.record().gems, 0);
    // 10 - 50 = -40. The direct edit of pend above goes through the reference that record()
    // returns and is not saved by itself; the write made by spend carries it along.
    EXPECT_EQ(store.record().pend, -40);
    EXPECT_EQ(rig.reloaded(), store.record());

    // A store without a coin callback simply loses coin rewards.
    MetaStore deaf(rig.store, "lexorb", nullptr);
    deaf.give(Reward::coins(5));
    // The one entry is the earlier payment of 200.
    EXPECT_EQ(rig.coinsPaid.size(), 1u);
}

TEST(MetaStore, SpendOfExactlyTheBalanceSucceedsAndOneMoreChangesNothing)
{
    StoreRig rig;
    MetaStore store = rig.open();
    store.give(Reward::gems(350));
    int writes = rig.store.writeCalls;
    EXPECT_FALSE(store.spend(351));
    // A negative price has to be refused, since subtracting it would add gems.
    EXPECT_FALSE(store.spend(-100));
    EXPECT_EQ(rig.store.writeCalls, writes);
    EXPECT_EQ(store.record().gems, 350);
    EXPECT_TRUE(store.spend(350));
    EXPECT_EQ(store.record().gems, 0);
    EXPECT_EQ(rig.reloaded().gems, 0);
}

TEST(MetaStore, ItemsAreOwnedOnceAndEveryGiveSaves)
{
    StoreRig rig;
    MetaStore store = rig.open();
    store.give(Reward::ofItem("candy-scene"));
    int writes = rig.store.writeCalls;
    store.give(Reward::ofItem("candy-scene"));
    EXPECT_EQ(store.record().inv, std::vector<std::string> { "candy-scene" });
    // The repeated gift leaves the inventory alone but still costs one write.
    EXPECT_EQ(rig.store.writeCalls, writes + 1);
    EXPECT_TRUE(store.owns("candy-scene"));
    // Ids match whole; a prefix of an owned id does not count.
    EXPECT_FALSE(store.owns("candy"));
}

TEST(MetaStore, EquipSetsReplacesAndClearsASlot)
{
    StoreRig rig;
    MetaStore store = rig.open();
    store.equip("scene", "winter-scene");
    store.equip("letters", "candy-letters");
    store.equip("scene", "aurora-scene");
    // Replacing an item keeps the slot's place, so "scene" stays ahead of "letters" although it
    // was set last.
    EXPECT_EQ(rig.reloaded().eq, (std::vector<std::pair<std::string, std::string>> { { "scene", "aurora-scene" }, { "letters", "candy-letters" } }));
    store.equip("scene", std::nullopt);
    // Clearing a slot that was never set is harmless.
    store.equip("nothing-here", std::nullopt);
    EXPECT_EQ(rig.reloaded().eq, (std::vector<std::pair<std::string, std::string>> { { "letters", "candy-letters" } }));
}

TEST(MetaStore, SeasonEntriesAreCreatedWithoutSavingAndPointsRoundHalvesUp)
{
    StoreRig rig;
    MetaStore store = rig.open();
    int writes = rig.store.writeCalls;
    EXPECT_EQ(store.season("winter-2026"), SeasonProgress {});
    EXPECT_EQ(rig.store.writeCalls, writes);

    struct Step {
        double amount;
        std::int64_t total;
    };
    // Each amount is rounded before it is added, and a negative one adds nothing: 6, still 6, 6 +
    // 3 = 9, 9 + 2 = 11, still 11, then 23.
    for (auto [amount, total] : std::vector<Step> { { 6, 6 }, { -4, 6 }, { 2.5, 9 }, { 2.49, 11 }, { 0, 11 }, { 12, 23 } })
        EXPECT_EQ(store.addPoints("winter-2026", amount), total) << amount;
    EXPECT_EQ(rig.reloaded().progress("winter-2026")->pts, 23);
    // Not-a-number adds nothing, so the total remains usable.
    EXPECT_EQ(store.addPoints("winter-2026", std::nan("")), 23);
}

TEST(MetaStore, ClaimableRewardsComeByTierFreeBeforePremium)
{
    StoreRig rig;
    MetaStore store = rig.open();
    EXPECT_TRUE(store.claimable("winter-2026", smallTrack()).empty());
    store.addPoints("winter-2026", 30);
    // 30 points reach the tiers at 10 and 25 but not the one at 45. Tier 0 has no premium reward,
    // so it appears once.
    EXPECT_EQ(store.claimable("winter-2026", smallTrack()),
        (std::vector<ClaimableReward> { { 0, Column::Free }, { 1, Column::Free }, { 1, Column::Premium } }));
    // Marks only the free reward of tier 1 as claimed. Premium claims are kept in their own list,
    // so that reward is still offered.
    store.season("winter-2026").free = { 1 };
    EXPECT_EQ(store.claimable("winter-2026", smallTrack()),
        (std::vector<ClaimableReward> { { 0, Column::Free }, { 1, Column::Premium } }));
}

TEST(MetaStore, ClaimsPayOnceOnlyForReachedTiersThatHaveTheReward)
{
    StoreRig rig;
    MetaStore store = rig.open();
    auto track = smallTrack();
    // Exactly the threshold of tier 1, which shows that meeting it is enough.
    store.addPoints("winter-2026", 25);

    EXPECT_EQ(store.claim("winter-2026", track, 0, Column::Free), Reward::gems(20));
    EXPECT_EQ(store.claim("winter-2026", track, 0, Column::Free), std::nullopt);       // twice
    EXPECT_EQ(store.claim("winter-2026", track, 0, Column::Premium), std::nullopt);    // tier has none
    EXPECT_EQ(store.claim("winter-2026", track, 2, Column::Free), std::nullopt);       // not reached
    EXPECT_EQ(store.claim("winter-2026", track, 3, Column::Free), std::nullopt);       // no such tier
    EXPECT_EQ(store.claim("winter-2026", track, -1, Column::Free), std::nullopt);
    // Premium is claimed ahead of free here, so neither column of a tier waits for the other.
    EXPECT_EQ(store.claim("winter-2026", track, 1, Column::Premium), Reward::ofItem("winter-scene-deluxe"));
    EXPECT_EQ(store.claim("winter-2026", track, 1, Column::Free), Reward::coins(200));

    EXPECT_EQ(store.record().gems, 20);
    EXPECT_EQ(rig.coinsPaid, std::vector<std::int64_t> { 200 });
    MetaRecord saved = rig.reloaded();
    EXPECT_EQ(saved.progress("winter-2026")->free, (std::vector<int> { 0, 1 }));
    EXPECT_EQ(saved.progress("winter-2026")->prem, std::vector<int> { 1 });
    EXPECT_TRUE(saved.owns("winter-scene-deluxe"));
}

TEST(MetaStore, EightDailyClaimsWithGapsWalkTheWeekAndStartAgain)
{
    StoreRig rig;
    MetaStore store = rig.open();
    std::vector<char const*> const days { "2026-12-01", "2026-12-02", "2026-12-05", "2026-12-06", "2027-01-10",
        "2027-01-11", "2027-02-28", "2027-03-01" };
    std::vector<std::int64_t> paid;
    for (char const* day : days) {
        EXPECT_TRUE(store.dailyReady(noon(day))) << day;
        auto gift = store.claimDaily(noon(day));
        ASSERT_TRUE(gift) << day;
        EXPECT_EQ(gift->kind, Reward::Kind::Gems);
        // Noon plus 11 hours is 23:00, still the same local day.
        paid.push_back(gift->amount);
        // A second claim the same local day, even late in the evening, pays nothing.
        EXPECT_FALSE(store.dailyReady(momentFromMs(msOf(noon(day)) + 11 * 3'600'000)));
        EXPECT_EQ(store.claimDaily(momentFromMs(msOf(noon(day)) + 11 * 3'600'000)), std::nullopt);
    }
    // Missed days neither reset nor skip a step: the gap before 2026-12-05 still pays the third
    // gift, 20. The eighth claim starts over at 10.
    EXPECT_EQ(paid, (std::vector<std::int64_t> { 10, 15, 20, 25, 30, 40, 60, 10 }));
    MetaRecord saved = rig.reloaded();
    EXPECT_EQ(saved.daily.total, 8);
    // Seven steps make a round, so eight claims leave the calendar one step into the second.
    EXPECT_EQ(saved.daily.step, 1);
    EXPECT_EQ(saved.daily.last, "2027-03-01");
    // The first seven gifts add up to 200, and the eighth brings 10 more.
    EXPECT_EQ(saved.gems, 210);
    EXPECT_EQ(saved.pend, 210);
}

TEST(MetaStore, AFailingStoreNeverLosesTheRecordInMemory)
{
    StoreRig rig;
    // Set before opening, because the record is loaded through the wrapper; the seed below goes
    // straight to memory and is unaffected.
    rig.store.fault = testing::StoreFault::Reads;
    (void)rig.memory.write(key, R"({"v":1,"gems":70})");
    MetaStore blind = rig.open();
    EXPECT_EQ(blind.record().gems, 0);   // an unreadable store starts a new record

    rig.store.fault = testing::StoreFault::None;
    // The 70 gems are still there to load because the blind store changed nothing and so never
    // wrote its empty record over them.
    MetaStore store = rig.open();
    EXPECT_EQ(store.record().gems, 70);
    rig.store.fault = testing::StoreFault::Writes;
    store.give(Reward::gems(30));
    store.give(Reward::ofItem("candy-scene"));
    // Succeeds only because the unsaved 30 count: 70 + 30 = 100.
    EXPECT_TRUE(store.spend(100));
    EXPECT_EQ(store.addPoints("winter-2026", 12), 12);
    EXPECT_EQ(rig.reloaded().gems, 70);   // nothing reached the store
    EXPECT_EQ(store.record().gems, 0);
    EXPECT_TRUE(store.owns("candy-scene"));

    // The next change writes the whole record, the dropped ones included.
    rig.store.fault = testing::StoreFault::None;
    store.give(Reward::gems(1));
    // The single write brings over everything held in memory: gems 0 + 1 = 1 and pend 30 - 100 + 1
    // = -69, along with the item and the points.
    EXPECT_EQ(rig.reloaded(), store.record());
    EXPECT_EQ(rig.reloaded().progress("winter-2026")->pts, 12);
}

}
}
