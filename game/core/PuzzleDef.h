// PuzzleDef: one puzzle as the tables carry it — the wheel letters, the crossword placements and the
// number of bonus words it offers. Keys are named as they are stored: l, w, b.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

namespace lexorb {

// Which way a word runs from its first letter. The tables write it as a number: 0 across, 1 down.
enum class Direction { Across, Down };

constexpr int directionNumber(Direction direction) { return direction == Direction::Down ? 1 : 0; }

struct Placement {
    std::string_view word;
    int x { 0 };   // column of the first letter
    int y { 0 };   // row of the first letter
    Direction dir { Direction::Across };

    bool operator==(Placement const&) const = default;
};

// A view: `l` and `w` point into storage that outlives every run built from it (the compiled tables,
// or a test's static fixture).
struct PuzzleDef {
    std::string_view l;
    std::span<Placement const> w;
    int b { 0 };   // bonus words on offer; content information that no rule reads

    bool operator==(PuzzleDef const& other) const
    {
        return l == other.l && b == other.b && std::equal(w.begin(), w.end(), other.w.begin(), other.w.end());
    }
};

}
