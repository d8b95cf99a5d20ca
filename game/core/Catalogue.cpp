#include "game/core/Catalogue.h"

#include "common/DayKey.h"
#include "game/core/ContentTables.h"
#include "game/core/PuzzleTable.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace lexorb {

namespace {

// One row per chapter of twenty levels, in play order.
std::array<ChapterTheme, 15> const& themeTable()
{
    static std::array<ChapterTheme, 15> const table { {
        { "Meadow", { "#7cc8f0", "#d9f2ff" }, "#6fbf73", "#3a8f4a" },
        { "Orchard", { "#ffb36b", "#ffe6c2" }, "#9bc45a", "#c4561e" },
        { "River", { "#4fa3d9", "#c9ecff" }, "#4f9e86", "#1f6f9e" },
        { "Canyon", { "#ff9a6b", "#ffd9b8" }, "#c46a3c", "#9e3f1f" },
        { "Forest", { "#5fae8c", "#d4f0dc" }, "#2f7a4f", "#1f5e3a" },
        { "Lagoon", { "#36c3c9", "#d2fbf6" }, "#3aa88e", "#11787e" },
        { "Desert", { "#f2b64f", "#fff0c9" }, "#e0a05a", "#a8631a" },
        { "Glacier", { "#8fc8ff", "#f0f8ff" }, "#cfe6f5", "#3a73b0" },
        { "Volcano", { "#c2504a", "#ffc49e" }, "#5e3a36", "#a82a1f" },
        { "Aurora", { "#1f3a6b", "#5fd1b0" }, "#24456b", "#2a8f7a" },
        { "Bamboo", { "#9ad48a", "#efffe0" }, "#5aa04a", "#3a7a2a" },
        { "Harbor", { "#5f8fd9", "#e2ecff" }, "#4a6a8f", "#2a4f8f" },
        { "Lavender", { "#b08ae0", "#f1e6ff" }, "#8f6ac4", "#6a3fa8" },
        { "Sunset", { "#ff7a8a", "#ffd6a0" }, "#a85a7a", "#c43a5a" },
        { "Starlight", { "#1a1f4a", "#4a3a8f" }, "#2a2f5e", "#6a5fd9" },
    } };
    return table;
}

constexpr int dailyThemeRow = 9;   // Aurora

// Each table is unpacked at its first lookup (some tens of microseconds for both) and kept for the
// program's life: every PuzzleDef handed out views it. A table that does not unpack is a fault of the build, which the tests catch.
PuzzleTable unpacked(PackedPuzzleTable packed)
{
    auto table = unpackPuzzleTable(packed);
    assert(table && "the compiled puzzle table does not unpack");
    return std::move(table).value();
}

PuzzleTable const& levelTable()
{
    static PuzzleTable const table = unpacked(content::packedLevelTable());
    return table;
}

PuzzleTable const& dailyTable()
{
    static PuzzleTable const table = unpacked(content::packedDailyTable());
    return table;
}

}

std::span<PuzzleDef const> levels() { return levelTable().rows(); }

int levelCount() { return static_cast<int>(levels().size()); }

std::optional<PuzzleDef> level(int index)
{
    if (index < 0 || index >= levelCount())
        return std::nullopt;
    return levels()[static_cast<std::size_t>(index)];
}

std::span<ChapterTheme const> chapterThemes() { return themeTable(); }

int chapterCount() { return static_cast<int>(themeTable().size()); }

ChapterTheme const& chapterTheme(int levelIndex)
{
    // A negative index (the daily puzzle's −1) has no chapter; it takes the first rather than
    // reading before the table.
    int row = std::clamp(levelIndex / levelsPerChapter, 0, chapterCount() - 1);
    return themeTable()[static_cast<std::size_t>(row)];
}

ChapterTheme const& dailyTheme() { return themeTable()[dailyThemeRow]; }

std::span<PuzzleDef const> dailyPuzzles() { return dailyTable().rows(); }

std::optional<int> dailyIndex(std::string_view dayKey)
{
    auto days = dayNumber(dayKey);
    int size = static_cast<int>(dailyPuzzles().size());
    if (!days || size == 0)
        return std::nullopt;
    return ((*days % size) + size) % size;
}

std::optional<PuzzleDef> dailyPuzzle(std::string_view dayKey)
{
    auto index = dailyIndex(dayKey);
    if (!index)
        return std::nullopt;
    return dailyPuzzles()[static_cast<std::size_t>(*index)];
}

}
