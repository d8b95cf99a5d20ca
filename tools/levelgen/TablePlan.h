// TablePlan: what each row of the level and daily tables must look like before any word is chosen —
// letter and word counts, repeated letters, how many words nest or are covered, and the rows that
// are fixed in advance. The generator fills the plan; the verifier holds the result to it.
#pragma once

#include "Placement.h"

#include <optional>
#include <vector>

struct RowPlan {
    int letters { 0 }; // wheel size, and so the base word's length
    int words { 0 }; // crossword words, base included
    bool repeatedLetter { false };
    bool wheelIsBase { false }; // the wheel starts spelled as the base word
    int nestedPairs { 0 }; // planned; the generator carries a shortfall to the next rows
    int crossCovered { 0 }; // planned words covered by crossing words alone; carried the same way
    int baseMaxScowl { 20 }; // commonest scowl size the base word must come from
    int wordMaxScowl { 35 }; // and the other crossword words
    std::optional<PuzzleDef> fixed; // rows given in advance, copied as they are (b is recounted)
};

// What a whole table aims at; the counts are reported against these, not enforced.
struct TableAims {
    int repeatedWheels { 0 };
    int nestedPairs { 0 };
    int coveredWords { 0 };
    int bLow { 0 }; // the range b is expected to span, reported only
    int bHigh { 0 };
};

inline constexpr int kNestedPairsBothTables = 215;

std::vector<RowPlan> levelPlan();
std::vector<RowPlan> dailyPlan();
TableAims levelAims();
TableAims dailyAims();

// Levels are shown counting from 1; index is 0-based.
int lettersForLevel(int index);
int wordsForLevel(int index);
