// Lookups over the compiled content: levels, chapter themes and the daily puzzle of a date.
#include "game/core/Catalogue.h"
#include "tests/support/TellingRows.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Pins the content lookups to known answers at the first and last valid positions and just past
// them. The three kinds of lookup treat bad input differently: a level index outside the table
// gives nullopt, a chapter index is clamped to the nearest chapter, and a date wraps round the
// daily table. Only text that is not a date leaves the daily lookup empty.
TEST(Catalogue, LevelsAreIndexedFromZero)
{
    EXPECT_EQ(levelCount(), 300);
    EXPECT_EQ(level(0), testing::levelOne);
    EXPECT_EQ(level(2), testing::levelThree);
    EXPECT_EQ(level(5), testing::levelSix);
    EXPECT_EQ(level(1)->l, "own");
    EXPECT_TRUE(level(299));
    for (int outside : { -1, 300, 1 << 30, -(1 << 30) })
        EXPECT_EQ(level(outside), std::nullopt) << outside;
}

// Index 19 is still Meadow and 20 starts Orchard, so a chapter spans twenty levels. Indexes below
// zero get the first theme, and those past the last level keep the final one.
TEST(Catalogue, ChapterThemesFollowTheLevels)
{
    struct Case { int index; std::string_view name; };
    for (auto [index, name] : { Case { 0, "Meadow" }, Case { 19, "Meadow" }, Case { 20, "Orchard" },
             Case { 140, "Glacier" }, Case { 299, "Starlight" }, Case { 300, "Starlight" }, Case { 100000, "Starlight" },
             Case { -1, "Meadow" } })
        EXPECT_EQ(chapterTheme(index).name, name) << index;
    EXPECT_EQ(chapterCount() * levelsPerChapter, levelCount());
    EXPECT_EQ(chapterTheme(0), (ChapterTheme { "Meadow", { "#7cc8f0", "#d9f2ff" }, "#6fbf73", "#3a8f4a" }));
    EXPECT_EQ(chapterTheme(299), (ChapterTheme { "Starlight", { "#1a1f4a", "#4a3a8f" }, "#2a2f5e", "#6a5fd9" }));
    EXPECT_EQ(dailyTheme(), (ChapterTheme { "Aurora", { "#1f3a6b", "#5fd1b0" }, "#24456b", "#2a8f7a" }));
}

TEST(Catalogue, DailyPuzzleCyclesEveryFourHundredDays)
{
    ASSERT_EQ(dailyPuzzles().size(), 400u);
    struct Case { std::string_view key; int entry; };
    // The remainder must not go negative for dates before 2026: 2025-12-31 is day -1 and maps to
    // 399, while 2024-11-27 is day -400 and maps to 0.
    for (auto [key, entry] : { Case { "2026-01-01", 0 }, Case { "2026-01-02", 1 }, Case { "2026-12-31", 364 },
             Case { "2027-02-04", 399 }, Case { "2027-02-05", 0 }, Case { "2025-12-31", 399 },
             Case { "2024-11-27", 0 }, Case { "2024-11-26", 399 } }) {
        EXPECT_EQ(dailyIndex(key), entry) << key;
        EXPECT_EQ(dailyPuzzle(key), dailyPuzzles()[static_cast<std::size_t>(entry)]) << key;
    }
    EXPECT_EQ(dailyPuzzle("2026-01-01")->l, "cdpiek");
    EXPECT_EQ(dailyPuzzle("2026-01-02")->l, "utigar");
    EXPECT_EQ(dailyPuzzle("tomorrow"), std::nullopt);
}

}
}
