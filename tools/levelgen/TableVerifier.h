// TableVerifier: holds a finished table to every rule a row must keep and to the table's plan, and
// counts what the summary reports. Independent of how the rows were made: it trusts no builder.
#pragma once

#include "Placement.h"
#include "TablePlan.h"
#include "WordPool.h"

#include <array>
#include <string>
#include <vector>

struct TableStats {
    int rows { 0 };
    int repeatedWheels { 0 };
    int nestedPairs { 0 };
    int coveredWords { 0 };
    int bMin { 0 };
    int bMax { 0 };
    std::vector<int> wheelIsFirstWord; // row indices whose wheel spells the base word as it starts
    int strayRuns { 0 }; // letter runs that are no word (see countStrayRuns)
    int wheelsThatAreWords { 0 };
    std::array<int, 5> wordsByScowl {}; // non-base crossword words from scowl 10, 20, 35, 40, none
    std::array<int, 9> rowsByWordCount {};
};

struct Verdict {
    std::vector<std::string> faults; // empty when every rule holds
    TableStats stats;
};

class TableVerifier {
public:
    explicit TableVerifier(WordPool const& pool)
        : m_pool(pool)
    {
    }

    // `name` prefixes every fault ("levels", "daily") and selects the rows given in advance.
    Verdict verify(
        std::string const& name, std::vector<PuzzleDef> const& table, std::vector<RowPlan> const& plan) const;

private:
    void checkRow(
        std::string const& where, PuzzleDef const& row, RowPlan const& plan, std::vector<std::string>& faults) const;

    WordPool const& m_pool;
};
