// The shop's answers: what each purchase, use and effect choice answers for the state of the wallet
// and the inventory, and that every answer but the one that does it leaves the record as it was.
#include "meta/LiveMetaLayer.h"
#include "meta/MetaJson.h"
#include "meta/Shop.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingSeasonFx.h"
#include "tests/support/TestHostOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace lexorb {
namespace {

// Has to be the key under which the layer looks for the record of the game "lexorb"; otherwise the
// rig would start from an empty record and not from the one a case describes.
constexpr char recordKey[] = "tarnel.vm.lexorb";

// Winter 2026: Aurora looks cost 300 gems; Winter's deluxe looks and golden effect are not sold but
// free to use.
struct ShopRig {
    // The record is written before init because init reads it and puts the stored looks back. The
    // fields come without braces or version and must not be empty, since a comma is placed before
    // them.
    explicit ShopRig(std::string const& recordFields)
    {
        EXPECT_TRUE(store.write(recordKey, R"({"v":1,)" + recordFields + "}"));
        layer.init(testing::testHostOptions(applied));
    }
    MetaRecord const& record() { return layer.store()->record(); }

    // Fixes the day inside Winter 2026, on which the prices and free items in the tests depend.
    testing::FakeTime time { "2026-12-10" };
    InMemoryKeyValueStore store;
    testing::FakeHttpClient http;
    testing::RecordingSeasonFx effects;
    std::vector<std::string> applied;
    // Declared after the store, clock, client, effects and log it refers to, so it is built after
    // them and destroyed before them. Keep this order when adding members; the shop, which uses
    // the layer, comes last.
    LiveMetaLayer layer { MetaServices { .store = store, .clock = time.clock(), .http = http, .pageQuery = {},
        .platform = PlatformKind::Web, .serverBase = {}, .toast = {}, .effects = &effects } };
    Shop shop { layer };
};

struct Case {
    char const* name;
    char const* record;                      // the stored record's fields
    // A function, not a result, because each case gets a rig of its own that does not exist yet
    // when the table is built.
    std::function<ShopResult(Shop&)> act;
    ShopResult answer;
    std::int64_t gemsAfter;
    // The whole log in order, including what init put back before the shop was called.
    std::vector<std::string> appliedAfter;   // what the host was asked to put into effect
    // A record stored without an effect field reads as "auto".
    char const* fxAfter;
};

TEST(Shop, AnswersAndWhatEachChanges)
{
    // These helpers turn an id into an action to run later. They keep only the pointer, which is
    // enough for the string literals used in the table.
    auto buy = [](char const* id) { return [id](Shop& shop) { return shop.buy(id); }; };
    auto equip = [](char const* id) { return [id](Shop& shop) { return shop.equip(id); }; };
    auto unequip = [](char const* slot) { return [slot](Shop& shop) { return shop.unequip(slot); }; };
    auto mode = [](char const* name) { return [name](Shop& shop) { return shop.chooseEffectMode(name); }; };
    // The Aurora scene at 300 marks the edge: 1000 leaves 700, exactly 300 leaves 0, and 299 is
    // refused. Buying also puts an item to use. A look shows up as a request to the host, an
    // effect only in the record's fx, so its log stays empty.
    Case const cases[] = {
        { "buy with gems to spare", R"("gems":1000)", buy("aurora-scene"), ShopResult::Bought, 700, { "scene=aurora-scene" }, "auto" },
        { "buy with exactly the price", R"("gems":300)", buy("aurora-scene"), ShopResult::Bought, 0, { "scene=aurora-scene" }, "auto" },
        { "buy an effect: it takes effect", R"("gems":1000)", buy("fx-spring"), ShopResult::Bought, 1000 - 250, {}, "fx-spring" },
        { "buy one gem short", R"("gems":299)", buy("aurora-scene"), ShopResult::NotEnoughGems, 299, {}, "auto" },
        { "buy with no gems at all", R"("gems":0)", buy("aurora-scene"), ShopResult::NotEnoughGems, 0, {}, "auto" },
        { "buy what is owned", R"("gems":1000,"inv":["aurora-scene"])", buy("aurora-scene"), ShopResult::AlreadyOwned, 1000, {}, "auto" },
        { "buy what is not sold", R"("gems":1000)", buy("winter-scene-deluxe"), ShopResult::NotForSale, 1000, {}, "auto" },
        { "buy what is not in the catalogue", R"("gems":1000)", buy("no-such-item"), ShopResult::UnknownItem, 1000, {}, "auto" },
        { "use what is owned", R"("gems":5,"inv":["aurora-scene"])", equip("aurora-scene"), ShopResult::Equipped, 5, { "scene=aurora-scene" }, "auto" },
        { "use a free look unowned", R"("gems":5)", equip("winter-letters-deluxe"), ShopResult::Equipped, 5, { "letters=winter-letters-deluxe" }, "auto" },
        { "use a free effect unowned", R"("gems":5)", equip("fx-winter-gold"), ShopResult::Equipped, 5, {}, "fx-winter-gold" },
        { "use what is sold and not bought", R"("gems":1000)", equip("aurora-scene"), ShopResult::NotOwned, 1000, {}, "auto" },
        { "use what is not in the catalogue", R"("gems":5)", equip("no-such-item"), ShopResult::UnknownItem, 5, {}, "auto" },
        { "a look slot back to the game's own", R"("gems":5,"inv":["aurora-scene"],"eq":{"scene":"aurora-scene"})", unequip("scene"),
            ShopResult::Unequipped, 5, { "scene=aurora-scene", "scene=none" }, "auto" },
        { "the effect slot back to auto", R"("gems":5,"inv":["fx-spring"],"fx":"fx-spring")", unequip("fx"), ShopResult::Unequipped, 5, {}, "auto" },
        { "a slot the game does not have", R"("gems":5)", unequip("hat"), ShopResult::UnknownSlot, 5, {}, "auto" },
        { "effect off", R"("gems":5)", mode("off"), ShopResult::EffectModeChosen, 5, {}, "off" },
        { "effect back to auto", R"("gems":5,"fx":"off")", mode("auto"), ShopResult::EffectModeChosen, 5, {}, "auto" },
        { "an effect id is not a mode", R"("gems":5,"fx":"off")", mode("fx-spring"), ShopResult::UnknownMode, 5, {}, "off" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ShopRig rig(c.record);
        // Taken after init, so that only what the shop itself does is compared.
        std::string const before = metaRecordText(rig.record());
        std::size_t const appliedAtStart = rig.applied.size();   // the stored looks, put back at init

        ShopResult answer = c.act(rig.shop);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(rig.record().gems, c.gemsAfter);
        EXPECT_EQ(rig.applied, c.appliedAfter);
        EXPECT_EQ(rig.record().fx, c.fxAfter);
        // The answers that may change the record. A new ShopResult that changes something has to
        // be added here, or its case fails the comparison below.
        bool const changes = answer == ShopResult::Bought || answer == ShopResult::Equipped || answer == ShopResult::Unequipped
            || answer == ShopResult::EffectModeChosen;
        if (!changes) {
            // Comparing the full text also covers fields the table has no column for, such as the
            // inventory.
            EXPECT_EQ(metaRecordText(rig.record()), before);
            EXPECT_EQ(rig.applied.size(), appliedAtStart);
        }
        // What the shop changed is saved: a new start reads the same record.
        MetaStore reread(rig.store, "lexorb", {});
        // A second store reads from the same key-value store, so a change made only in memory
        // would show as a difference.
        EXPECT_EQ(metaRecordText(reread.record()), metaRecordText(rig.record()));
    }
}

TEST(Shop, BoughtAndFreeItemsJoinTheInventoryRefusedOnesDoNot)
{
    // Enough for one Aurora look but not two: after the first purchase 50 gems remain, so the
    // letters are refused.
    ShopRig rig(R"("gems":350)");
    EXPECT_EQ(rig.shop.buy("aurora-scene"), ShopResult::Bought);
    EXPECT_TRUE(rig.record().owns("aurora-scene"));
    EXPECT_EQ(rig.shop.buy("aurora-letters"), ShopResult::NotEnoughGems);
    EXPECT_FALSE(rig.record().owns("aurora-letters"));
    // A free item is never bought; using it is what adds it to the inventory, at no cost.
    EXPECT_EQ(rig.shop.equip("winter-scene-deluxe"), ShopResult::Equipped);
    EXPECT_TRUE(rig.record().owns("winter-scene-deluxe"));
    // A second purchase of the same item, as a double click would make, pays nothing.
    EXPECT_EQ(rig.shop.buy("aurora-scene"), ShopResult::AlreadyOwned);
    // 350 - 300 = 50: the refused purchase, the free look and the repeated purchase took nothing.
    EXPECT_EQ(rig.record().gems, 50);
    // The scene bought first was put to use at once, and the later choice replaced it in the same
    // slot. An empty slot would compare as an empty text and fail, without a null being read.
    EXPECT_EQ(rig.record().equippedId("scene") ? *rig.record().equippedId("scene") : "", "winter-scene-deluxe");
}

}
}
