// CrosswordBuilder: lays out one puzzle's grid around its base word. Many seeded attempts each place
// words greedily where they cross cleanly; the best attempt that meets the goal wins.
#pragma once

#include "Placement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Candidate {
    std::string word;
    int weight { 0 }; // how readily a player thinks of the word; higher is commoner
};

struct BuildGoal {
    int wordCount { 0 }; // base word included
    int nestedPairs { 0 }; // words lying inside a longer word on the same line
    int crossCovered { 0 }; // words whose every cell belongs to crossing words, not lying inside one
};

struct BuiltGrid {
    std::vector<Placement> words; // table order, base first, smallest x and y are 0
    int nestedPairs { 0 };
    int crossCovered { 0 };
    int quality { 0 };
    int goalMiss { 0 }; // distance of the two counts above from the goal's; 0 when met

    // Meeting the goal outranks looks: the tables' totals depend on it.
    bool betterThan(BuiltGrid const& other) const
    {
        return goalMiss != other.goalMiss ? goalMiss < other.goalMiss : quality > other.quality;
    }
};

class CrosswordBuilder {
public:
    explicit CrosswordBuilder(int attempts)
        : m_attempts(attempts)
    {
    }

    // `candidates` are the words that may join the base (never the base itself). Nothing when no
    // attempt placed goal.wordCount words inside 8 by 8 cells.
    std::optional<BuiltGrid> build(std::string const& base, std::vector<Candidate> const& candidates,
        BuildGoal const& goal, std::uint64_t seed) const;

private:
    int m_attempts { 0 };
};
