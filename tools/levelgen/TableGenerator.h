// TableGenerator: fills a table's plan row by row — picks each base word, has the builder lay out
// its grid, scrambles the wheel and counts the bonus words.
#pragma once

#include "CrosswordBuilder.h"
#include "Placement.h"
#include "TablePlan.h"
#include "WordPool.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class TableGenerator {
public:
    TableGenerator(WordPool const& pool, CrosswordBuilder const& builder)
        : m_pool(pool)
        , m_builder(builder)
    {
    }

    // `usedWheels` holds the wheel keys no row may take (other tables, fixed rows); this table's
    // wheels are added to it. Fails with a message when a row finds no base word at all.
    [[nodiscard]] bool generate(std::vector<RowPlan> const& plan, std::uint64_t seed, std::set<std::string>& usedWheels,
        std::vector<PuzzleDef>& table, std::string& error) const;

    // The list words spellable from `l` that are not crossword words of `words`.
    int countBonusWords(std::string const& l, std::vector<Placement> const& words) const;

private:
    std::vector<Candidate> const& candidatesFor(std::string const& base, int wordMaxScowl) const;
    std::string scramble(std::string const& base, std::uint64_t seed) const;

    WordPool const& m_pool;
    CrosswordBuilder const& m_builder;
    mutable std::map<std::pair<std::string, int>, std::vector<Candidate>> m_candidates;
};

// The weight a candidate carries for its scowl size: the commoner, the more a player expects it.
int weightForScowlSize(int scowlSize);
