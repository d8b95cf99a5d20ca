// The catalogue of looks and effects, the choice of the ambient effect, and how looks recolour the
// board's theme.
#include "game/controller/Looks.h"
#include "meta/cosmetics/EffectChoice.h"
#include "meta/cosmetics/ItemCatalogue.h"
#include "meta/MetaClock.h"

#include <gtest/gtest.h>

#include <set>

namespace lexorb {
namespace {

// The first field ends the item's id and the third its name: `scene` and `scenery` give
// `winter-scene`, "Winter scenery".
std::vector<SlotDef> const gameSlots { { "scene", "Scenery", "scenery" }, { "letters", "Letter colors", "letter set" } };

std::vector<CosmeticItem> builtinCatalogue() { return buildCatalogue(gameSlots, builtinSeasons().seasons); }

// The catalogue is built once and kept, and the caller gets a copy of the item. An unknown id
// fails the test but yields an empty item, so the remaining checks still run instead of following
// a null pointer.
CosmeticItem itemOf(char const* id)
{
    static auto const catalogue = builtinCatalogue();
    auto const* item = findItem(catalogue, id);
    EXPECT_TRUE(item) << id;
    return item ? *item : CosmeticItem {};
}

// Winter fills the first eight places: three sceneries, three letter sets, then the effect and its
// gold form. Season items end at 71, and the eleven items from 72 on belong to no season.
TEST(ItemCatalogue, EightyThreeItemsInTheShopsOrder)
{
    auto catalogue = builtinCatalogue();
    ASSERT_EQ(catalogue.size(), 83u);
    std::vector<std::string> first, last;
    for (std::size_t i = 0; i < 4; ++i)
        first.push_back(catalogue[i].id);
    for (std::size_t i = catalogue.size() - 3; i < catalogue.size(); ++i)
        last.push_back(catalogue[i].id);
    EXPECT_EQ(first, (std::vector<std::string> { "winter-scene", "winter-scene-night", "winter-scene-deluxe", "winter-letters" }));
    EXPECT_EQ(last, (std::vector<std::string> { "supporter-scene", "supporter-letters", "fx-supporter" }));
    EXPECT_EQ(catalogue[6].id, "fx-winter");
    EXPECT_EQ(catalogue[7].id, "fx-winter-gold");
    EXPECT_EQ(catalogue[72].id, "aurora-scene");
    EXPECT_EQ(catalogue[73].id, "aurora-letters");

    // `insert` reports false for an id already in the set. Items are looked up by id, so a second
    // one with the same id could not be told apart.
    std::set<std::string> ids;
    for (auto const& item : catalogue)
        EXPECT_TRUE(ids.insert(item.id).second) << "twice: " << item.id;
}

TEST(ItemCatalogue, NamesNotesPricesAndPalettes)
{
    struct Case {
        char const* id;
        char const* name;
        ItemStyle style;
        // None means the item has no price in gems, as with the deluxe and supporter rows below.
        std::optional<std::int64_t> gems;
        std::optional<std::string> note;
    };
    // A season's name is put in lower case after "Golden" but keeps its capitals in the note:
    // "Golden new year effect" beside "New Year Season Pass".
    std::vector<Case> const cases {
        { "winter-scene", "Winter scenery", ItemStyle::Season, 350, "Winter reward" },
        { "winter-letters-night", "Winter night letter set", ItemStyle::Night, 350, "Winter reward" },
        { "eid-scene-deluxe", "Eid al-Fitr deluxe scenery", ItemStyle::Deluxe, std::nullopt, "Eid al-Fitr Season Pass" },
        { "fx-halloween", "Halloween effect", ItemStyle::Season, 250, "Keep this season's effect all year" },
        { "fx-newyear-gold", "Golden new year effect", ItemStyle::Deluxe, std::nullopt, "New Year Season Pass" },
        { "fx-eid-gold", "Golden eid al-fitr effect", ItemStyle::Deluxe, std::nullopt, "Eid al-Fitr Season Pass" },
        { "candy-letters", "Candy letter set", ItemStyle::Shop, 300, std::nullopt },
        { "ember-scene", "Ember scenery", ItemStyle::Shop, 400, std::nullopt },
        { "supporter-scene", "Supporter scenery", ItemStyle::Supporter, std::nullopt, std::nullopt },
        { "fx-supporter", "Supporter sparkle", ItemStyle::Supporter, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        CosmeticItem item = itemOf(c.id);
        EXPECT_EQ(item.name, c.name) << c.id;
        EXPECT_EQ(item.style, c.style) << c.id;
        EXPECT_EQ(item.gems, c.gems) << c.id;
        EXPECT_EQ(item.note, c.note) << c.id;
    }

    // Read from the season itself, so the deluxe and gold expectations follow it and spell out
    // only the colours that differ.
    Palette const winter = findSeason(builtinSeasons(), "winter")->palette;
    EXPECT_EQ(itemOf("winter-scene-night").palette, (Palette { "#1c2f5c", "#05060c", "#5b8fd6", "#9fd8ff", "#ffffff" }));
    EXPECT_EQ(itemOf("winter-scene-deluxe").palette, (Palette { winter.base, winter.deep, winter.light, "#ffe48a", winter.glow }));
    // The gold effect changes two colours, the base and the fourth, where the deluxe scenery
    // changes only the fourth.
    EXPECT_EQ(itemOf("fx-winter-gold").palette, (Palette { "#e0a225", winter.deep, winter.light, "#ffe48a", winter.glow }));
    EXPECT_EQ(itemOf("fx-supporter").palette, goldPalette());
    // `fx` is not among the slots passed in; effects are added to the catalogue apart from them.
    EXPECT_EQ(itemOf("fx-winter").slot, "fx");
    EXPECT_EQ(itemOf("fx-winter").season, "winter");
    EXPECT_EQ(itemOf("fx-winter").motif, "snowflake");
    EXPECT_EQ(itemOf("midnight-letters").motif, "crescent");
    EXPECT_EQ(itemOf("midnight-letters").season, std::nullopt);
    EXPECT_TRUE(itemOf("supporter-letters").freeToUse());
    EXPECT_FALSE(itemOf("winter-letters").freeToUse());
}

TEST(ItemCatalogue, AnEmptySeasonListLeavesTheShopAndGoldItems)
{
    auto catalogue = buildCatalogue(gameSlots, {});
    // The 83 items less the 72 that come from seasons.
    EXPECT_EQ(catalogue.size(), 11u);
    EXPECT_EQ(catalogue.front().id, "aurora-scene");
}

// The letter and scenery colours of looks on the board: pale bases give way to their deep colour.
// The layer rebuilds its catalogue over the old one whenever the season is recomputed: whatever was
// there before, the result is the catalogue built afresh.
TEST(ItemCatalogue, ARebuildOverAnyOldCatalogueEqualsAFreshOne)
{
    auto const& builtin = builtinSeasons().seasons;
    // A copy of the first three seasons, so the edits below leave the built-in ones untouched for
    // the other builds.
    std::vector<SeasonDef> changed(builtin.begin(), builtin.begin() + 3);
    // The first letter is outside ASCII: lower-casing must leave its bytes alone and still turn
    // "Tide" into "tide", as the last check expects.
    changed[0].name = "Ÿule Tide";
    // Makes ids of another length than those they overwrite, so a leftover tail or a stale id
    // would show.
    changed[1].id = "a-much-longer-season-id";
    changed[2].palette = nightPalette(changed[2].palette);
    std::vector<SlotDef> const oneSlot { { "board", "Board colours", "board" } };

    struct Build {
        std::vector<SlotDef> slots;
        std::vector<SeasonDef> seasons;
    };
    // The order matters: the list shrinks, empties and grows again, and both slots and seasons
    // change between neighbours. The last build returns to the first one's input.
    std::vector<Build> const builds { { gameSlots, builtin }, { oneSlot, changed }, { {}, {} }, { gameSlots, changed },
        { oneSlot, builtin }, { gameSlots, builtin } };
    // Declared outside the loop on purpose: each rebuild must start from what the previous one
    // left.
    std::vector<CosmeticItem> catalogue;
    for (auto const& build : builds) {
        rebuildCatalogue(catalogue, build.slots, build.seasons);
        EXPECT_EQ(catalogue, buildCatalogue(build.slots, build.seasons)) << build.slots.size() << " slots, " << build.seasons.size() << " seasons";
    }
    // The pointer found leads into a temporary catalogue, so the name has to be read within this
    // same expression.
    EXPECT_EQ(findItem(buildCatalogue(gameSlots, changed), "fx-" + changed[0].id + "-gold")->name, "Golden Ÿule tide effect");
}

TEST(Looks, LetterSetsAndSceneryRecolourTheTheme)
{
    // Colours that no look uses, so a value that comes through unchanged can be recognised as the
    // chapter's own.
    ChapterTheme chapter { "Meadow", { "#111111", "#222222" }, "#333333", "#444444" };
    struct Case {
        char const* letters;
        char const* accent;
        char const* face;
    };
    // The face is the palette's light colour. For the night set the accent is its base `#1c2f5c`
    // and the face its light `#5b8fd6`, as in the night palette checked above.
    std::vector<Case> const cases {
        { "summer-letters", "#7a3a12", "#fff6dc" },
        { "winter-letters", "#5b8fd6", "#e8f4ff" },
        { "winter-letters-night", "#1c2f5c", "#5b8fd6" },
        { "supporter-letters", "#3a2606", "#fff4d6" },
        { "aurora-letters", "#0e2a3a", "#e6fff8" },
        { "candy-letters", "#4a1f3e", "#fff0f8" },
        { "spring-letters", "#5a2a48", "#fff0f6" },
        { "midnight-letters", "#4a5bd6", "#e6e9ff" },
    };
    for (auto const& c : cases) {
        Looks looks { std::nullopt, itemOf(c.letters) };
        ChapterTheme looked = looks.themeWithLooks(chapter);
        EXPECT_EQ(looked.accent, c.accent) << c.letters;
        EXPECT_EQ(looks.face(), c.face) << c.letters;
        EXPECT_EQ(looked.sky, chapter.sky) << c.letters;
    }

    // Scenery alone repaints the sky and hill and leaves the accent to the chapter; with no letter
    // set the face is white.
    Looks scenery { itemOf("winter-scene"), std::nullopt };
    ChapterTheme looked = scenery.themeWithLooks(chapter);
    EXPECT_EQ(looked.sky, (std::array<std::string, 2> { "#5b8fd6", "#e8f4ff" }));
    EXPECT_EQ(looked.hill, "#9fd8ff");
    EXPECT_EQ(looked.accent, chapter.accent);
    EXPECT_EQ(scenery.face(), "#ffffff");
}

// A player's record, the full catalogue and a running winter. Tests change the record and then
// call `choose`, which reads it afresh.
struct EffectRig {
    MetaRecord record;
    std::vector<CosmeticItem> catalogue = builtinCatalogue();
    std::optional<ActiveSeason> winter = currentSeason(builtinSeasons(), *noonOf("2026-12-10"));

    // The season is a parameter so that a case can pass none and ask what shows between seasons.
    EffectChoice choose(std::optional<ActiveSeason> const& season) const
    {
        return chooseEffect(record, catalogue, builtinSeasons(), season);
    }
};

TEST(EffectChoice, ModeItemsAndTheRunningSeason)
{
    EffectRig rig;
    Palette const winter = findSeason(builtinSeasons(), "winter")->palette;
    Palette const halloween = findSeason(builtinSeasons(), "halloween")->palette;
    EffectChoice const winterEffect { "snow", winter, false };
    EffectChoice const none {};
    // `fx-spring` is left out, which makes it the case of an effect that exists but isn't owned.
    rig.record.inv = { "fx-halloween", "fx-eid-gold", "fx-supporter" };

    struct Case {
        char const* mode;
        bool seasonRuns;
        EffectChoice expected;
    };
    // An owned effect shows whether or not a season runs, and "off" beats the season. Any other
    // mode here behaves like "auto". The gold Eid effect is expected with the season's plain
    // palette and the gold flag set, not with the recoloured palette of its catalogue item.
    std::vector<Case> const cases {
        { "auto", true, winterEffect },
        { "auto", false, none },
        { "off", true, none },
        { "fx-halloween", true, { "bats", halloween, false } },
        { "fx-halloween", false, { "bats", halloween, false } },
        { "fx-eid-gold", true, { "lanterns", findSeason(builtinSeasons(), "eid")->palette, true } },
        { "fx-supporter", false, { "stars", goldPalette(), true } },
        { "fx-spring", true, winterEffect },        // not owned
        { "fx-vanished", true, winterEffect },      // not in the catalogue
        { "", true, winterEffect },
    };
    for (auto const& c : cases) {
        rig.record.fx = c.mode;
        EXPECT_EQ(rig.choose(c.seasonRuns ? rig.winter : std::nullopt), c.expected) << c.mode;
    }
}

TEST(EffectChoice, AnOwnedEffectOfASeasonTheDocumentDroppedFallsBackToTheRunningSeason)
{
    EffectRig rig;
    // A document with winter alone. Its dates run over the new year, so 10 December falls inside
    // them.
    auto reduced = seasonsFileFromText(R"({"v":1,"updated":"2027-01-01","seasons":[{"id":"winter","name":"Winter","kind":"base",)"
                                       R"("from":"12-01","to":"02-28","particles":"snow","palette":{"base":"#5b8fd6"}}]})");
    ASSERT_TRUE(reduced);
    // The catalogue must come from the same document, or Halloween would still be found in it. The
    // record goes on owning and choosing that effect, and the choice has to fall to the winter
    // snow.
    rig.catalogue = buildCatalogue(gameSlots, reduced->seasons);
    rig.record.inv = { "fx-halloween" };
    rig.record.fx = "fx-halloween";
    auto season = currentSeason(*reduced, *noonOf("2026-12-10"));
    EffectChoice choice = chooseEffect(rig.record, rig.catalogue, *reduced, season);
    EXPECT_EQ(choice.kind, "snow");
    EXPECT_FALSE(choice.gold);
}

}
}
