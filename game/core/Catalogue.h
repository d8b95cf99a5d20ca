// Catalogue: lookups over the constant content — levels, daily puzzles and chapter themes.
// Pure functions over compiled tables; usable before anything else has started.
#pragma once

#include "game/core/ChapterTheme.h"
#include "game/core/PuzzleDef.h"

#include <optional>
#include <span>
#include <string_view>

namespace lexorb {

constexpr int levelsPerChapter = 20;

std::span<PuzzleDef const> levels();           // play order; index 0 is "Level 1"
int levelCount();
std::optional<PuzzleDef> level(int index);     // none outside 0 .. levelCount() - 1

std::span<ChapterTheme const> chapterThemes();
int chapterCount();
// The theme of the chapter holding `levelIndex`; past the last level it stays on the last chapter.
ChapterTheme const& chapterTheme(int levelIndex);
// Every daily puzzle is shown in the same theme, whatever the date.
ChapterTheme const& dailyTheme();

std::span<PuzzleDef const> dailyPuzzles();
// The daily table's entry for a DayKey; the table repeats every dailyPuzzles().size() days, and
// days before the epoch wrap backwards. None for a text that is not a DayKey.
std::optional<int> dailyIndex(std::string_view dayKey);
std::optional<PuzzleDef> dailyPuzzle(std::string_view dayKey);

}
