// GridGeometry: facts about a set of placements taken as a grid — bounds, shared cells, words lying
// inside other words, words covered by others, and whether table order lets each word be found by
// its own submission. The builder and the verifier both lean on these, so they agree by design.
#pragma once

#include "Placement.h"

#include <optional>
#include <vector>

struct Bounds {
    int minX { 0 };
    int minY { 0 };
    int maxX { -1 };
    int maxY { -1 };

    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

Bounds boundsOf(std::vector<Placement> const& words);

// False when two placements put different letters in one cell.
bool lettersAgree(std::vector<Placement> const& words);

// True when every placement is reached from the first through shared cells.
bool isConnected(std::vector<Placement> const& words);

// `inner` runs the same way on the same line as `outer`, and all its cells are cells of `outer`.
bool liesInside(Placement const& inner, Placement const& outer);

int countNestedPairs(std::vector<Placement> const& words);

// One flag per placement: every cell of it is also a cell of some other placement.
std::vector<bool> coveredByOthers(std::vector<Placement> const& words);

// Plays the words in table order as a player would submit them: each submission shows its cells,
// and any slot whose cells are then all shown counts as found. Returns the index of the first word
// that was already found when its own turn came, or nothing when every word is found by itself.
std::optional<std::size_t> discoveryFault(std::vector<Placement> const& words);

// An order of the same placements, the first kept first, in which discoveryFault finds nothing.
// It stays as close to the given order as the covering words allow; nothing when no order works.
std::optional<std::vector<Placement>> orderForDiscovery(std::vector<Placement> const& words);

// Runs of two or more letters along a row or column that are not exactly one placed word: the
// nonsense a reader sees where parallel words touch.
int countStrayRuns(std::vector<Placement> const& words);
