// Placement and PuzzleDef: one crossword word on the grid, and one row of a puzzle table, in the
// shape the game reads them (`l`, `w`, `b`).
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <vector>

// The numbers are the ones written to the tables.
enum class Direction : int { Across = 0, Down = 1 };

inline Direction crossing(Direction dir) { return dir == Direction::Across ? Direction::Down : Direction::Across; }

struct Cell {
    int x { 0 };
    int y { 0 };
    auto operator<=>(Cell const&) const = default;
};

struct Placement {
    std::string word;
    int x { 0 }; // column of the first letter
    int y { 0 }; // row of the first letter
    Direction dir { Direction::Across };

    Cell cellAt(std::size_t i) const
    {
        int const step = static_cast<int>(i);
        return dir == Direction::Across ? Cell { x + step, y } : Cell { x, y + step };
    }

    std::vector<Cell> cells() const
    {
        std::vector<Cell> out;
        out.reserve(word.size());
        for (std::size_t i = 0; i < word.size(); ++i)
            out.push_back(cellAt(i));
        return out;
    }

    bool operator==(Placement const&) const = default;
};

struct PuzzleDef {
    std::string l; // the wheel's letters in starting order
    std::vector<Placement> w; // crossword words in table order; the first is the base word
    int b { 0 }; // list words spellable from l that are not crossword words

    bool operator==(PuzzleDef const&) const = default;
};
