// SpokenRun: a run in words, for those who cannot see the board — each crossword slot by its number
// and its known letters, and what each move sounds like when read out. Pure functions of the run.
#pragma once

#include "game/core/PuzzleRun.h"
#include "game/core/Verdict.h"

#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// The crossword's numbers, one per slot in the run's order: every cell where a slot starts gets the
// next number in reading order (row by row, left to right); an across and a down slot starting on
// the same cell share it.
std::vector<int> slotNumbers(PuzzleRun const&);
// "3 across"
std::string slotName(PuzzleRun const&, std::size_t slotIndex);
// "3 across, 5 letters: T, blank, P, blank, blank"; a found slot ends in ", found".
std::string slotReading(PuzzleRun const&, std::size_t slotIndex);
// "T, O, P", upper case, in the order given.
std::string spelledOut(std::string_view letters);
// "2 words left", "1 word left", "all words found".
std::string wordsLeftText(int left);

// What a submitted word's verdict sounds like: "TOP, 2 words left", "DAIS, bonus word, jar 4 of 10",
// "TOP, already found", "XYZ, not a word", "TO, too short". `jarAfter` is the jar's count with this
// word in it, before a full jar empties. Empty for a bonus word found again: its toast says so.
std::string verdictAnnouncement(Verdict, std::string_view word, PuzzleRun const&, int jarAfter);
// "letter O in 3 across", and for each word the letter finished "TOP found", then the words left.
std::string letterHintAnnouncement(PuzzleRun const&, Cell, std::vector<std::string> const& finished);
// "TOP in 1 across, 2 words left"
std::string wordHintAnnouncement(PuzzleRun const&, Slot const&);
// "Level 3 solved! +10 coins", "Daily puzzle solved!"
std::string winAnnouncement(bool daily, int level, int coins);

}
