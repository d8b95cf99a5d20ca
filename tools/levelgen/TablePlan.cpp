// TablePlan: the rows' shape, quotas and fixed rows; see TablePlan.h.
#include "TablePlan.h"

#include "GridGeometry.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int kLevelCount = 300;
constexpr int kDailyCount = 400;

// The nested pairs aimed at over both tables are split roughly by row count; the covered words
// aimed at beyond the nested ones are covered by crossing words instead.
constexpr TableAims kLevelAims { 160, 90, 102, 0, 187 };
constexpr TableAims kDailyAims { 183, kNestedPairsBothTables - kLevelAims.nestedPairs, 143, 4, 106 };

constexpr int kWheelIsBaseLevel = 18;
constexpr int kWheelIsBaseDaily = 336;

Placement across(char const* word, int x, int y) { return Placement { word, x, y, Direction::Across }; }
Placement down(char const* word, int x, int y) { return Placement { word, x, y, Direction::Down }; }

// Rows that the game's first minutes and its first two daily puzzles are built around; they keep
// their exact layout even where it is not the tidiest crossword.
std::optional<PuzzleDef> fixedLevel(int index)
{
    switch (index) {
    case 0:
        return PuzzleDef { "top", { across("top", 0, 2), down("pot", 2, 2), down("opt", 0, 0) }, 0 };
    case 1:
        return PuzzleDef { "own", { across("now", 1, 0), down("own", 2, 0), across("won", 0, 2) }, 0 };
    case 2:
        return PuzzleDef { "adis", { across("said", 1, 0), down("sad", 1, 0), across("ads", 0, 2), down("aid", 0, 2) },
            6 };
    case 5:
        return PuzzleDef { "aerl",
            { across("real", 2, 1), down("ear", 4, 0), down("earl", 4, 0), down("are", 2, 0), across("era", 0, 0) },
            5 };
    default:
        return std::nullopt;
    }
}

std::optional<PuzzleDef> fixedDaily(int index)
{
    switch (index) {
    case 0:
        return PuzzleDef { "cdpiek",
            { across("picked", 1, 2), down("kid", 4, 2), down("pick", 1, 2), across("ice", 0, 4), down("pie", 5, 0),
                down("deck", 6, 2), down("pic", 3, 0) },
            18 };
    case 1:
        return PuzzleDef { "utigar",
            { across("guitar", 0, 2), down("rat", 3, 0), across("rig", 3, 0), down("gut", 1, 1), down("art", 4, 2),
                across("tag", 4, 4), down("air", 5, 4) },
            25 };
    default:
        return std::nullopt;
    }
}

// Spreads `total` over the rows for which `weight` is positive, in proportion to it, so that every
// stretch of the table gets its share rather than all of it landing at one end.
void spread(std::vector<RowPlan>& plan, int total, std::function<int(int)> const& weight,
    std::function<void(RowPlan&, int)> const& assign)
{
    long long sum = 0;
    for (int i = 0; i < static_cast<int>(plan.size()); ++i)
        sum += std::max(0, weight(i));
    if (sum == 0)
        return;
    long long before = 0;
    for (int i = 0; i < static_cast<int>(plan.size()); ++i) {
        if (weight(i) <= 0)
            continue;
        long long const after = before + weight(i);
        assign(plan[static_cast<std::size_t>(i)], static_cast<int>(total * after / sum - total * before / sum));
        before = after;
    }
}

int fixedNested(std::vector<RowPlan> const& plan)
{
    int n = 0;
    for (RowPlan const& row : plan) {
        if (row.fixed)
            n += countNestedPairs(row.fixed->w);
    }
    return n;
}

} // namespace

int lettersForLevel(int index)
{
    int const level = index + 1;
    if (level <= 2)
        return 3;
    if (level <= 10)
        return 4;
    if (level <= 35)
        return 5;
    if (level <= 150)
        return 6;
    return 7;
}

int wordsForLevel(int index)
{
    // Each letter band starts a little easier than the last one ended and then climbs; the last
    // stretch of the 6- and 7-letter bands fills the grid with 8 words.
    int const level = index + 1;
    struct Step {
        int lastLevel;
        int words;
    };
    constexpr Step steps[] = {
        { 2, 3 }, { 5, 4 }, { 10, 5 }, // 3 and 4 letters
        { 18, 5 }, { 28, 6 }, { 35, 7 }, // 5 letters
        { 75, 6 }, { 135, 7 }, { 150, 8 }, // 6 letters
        { 185, 6 }, { 250, 7 }, { 300, 8 }, // 7 letters
    };
    for (Step const& s : steps) {
        if (level <= s.lastLevel)
            return s.words;
    }
    return 8;
}

TableAims levelAims() { return kLevelAims; }
TableAims dailyAims() { return kDailyAims; }

std::vector<RowPlan> levelPlan()
{
    std::vector<RowPlan> plan(kLevelCount);
    for (int i = 0; i < kLevelCount; ++i) {
        RowPlan& row = plan[static_cast<std::size_t>(i)];
        row.letters = lettersForLevel(i);
        row.words = wordsForLevel(i);
        row.fixed = fixedLevel(i);
        row.wheelIsBase = i == 0 || i == kWheelIsBaseLevel; // level 1 ("top") reads as its base word too
        // Early bands keep to the commonest words; the base words get harder along each band.
        int const level = i + 1;
        row.baseMaxScowl = (level <= 25 || (level > 35 && level <= 100) || (level > 150 && level <= 230)) ? 10 : 20;
        row.wordMaxScowl = row.letters <= 4 ? 20 : 35;
    }
    auto const isFree = [&](int i) { return !plan[static_cast<std::size_t>(i)].fixed; };

    // Repeated letters: none among the short wheels, where such words have too few sub-words to
    // make a grid, and a growing share as the wheels grow.
    struct BandRepeats {
        int letters;
        int repeats;
    };
    constexpr BandRepeats bands[] = { { 4, 0 }, { 5, 10 }, { 6, 60 }, { 7, 90 } };
    for (BandRepeats const& band : bands) {
        spread(
            plan, band.repeats,
            [&](int i) { return isFree(i) && plan[static_cast<std::size_t>(i)].letters == band.letters ? 1 : 0; },
            [](RowPlan& row, int n) { row.repeatedLetter = n > 0; });
    }

    int const nested = kLevelAims.nestedPairs - fixedNested(plan);
    int const crossCovered = kLevelAims.coveredWords - kLevelAims.nestedPairs;
    auto const roomFor = [&](int i) {
        return isFree(i) && plan[static_cast<std::size_t>(i)].letters >= 4 ? plan[static_cast<std::size_t>(i)].words - 3
                                                                           : 0;
    };
    spread(plan, nested, roomFor, [](RowPlan& row, int n) { row.nestedPairs = n; });
    spread(plan, crossCovered, roomFor, [](RowPlan& row, int n) { row.crossCovered = n; });
    return plan;
}

std::vector<RowPlan> dailyPlan()
{
    std::vector<RowPlan> plan(kDailyCount);
    for (int i = 0; i < kDailyCount; ++i) {
        RowPlan& row = plan[static_cast<std::size_t>(i)];
        row.letters = 6;
        row.words = 7;
        row.fixed = fixedDaily(i);
        row.wheelIsBase = i == kWheelIsBaseDaily;
        row.baseMaxScowl = 20;
        row.wordMaxScowl = 35;
    }
    auto const isFree = [&](int i) { return plan[static_cast<std::size_t>(i)].fixed ? 0 : 1; };
    spread(plan, kDailyAims.repeatedWheels, isFree, [](RowPlan& row, int n) { row.repeatedLetter = n > 0; });
    spread(plan, kDailyAims.nestedPairs, isFree, [](RowPlan& row, int n) { row.nestedPairs = n; });
    spread(plan, kDailyAims.coveredWords - kDailyAims.nestedPairs, isFree,
        [](RowPlan& row, int n) { row.crossCovered = n; });
    return plan;
}
