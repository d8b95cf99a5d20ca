// PackedPuzzleTable: a puzzle table in the compact form compiled into the program. tools/contentpack
// writes it; unpackPuzzleTable (PuzzleTable.h) reads it back into PuzzleDefs once, at first use.
//
// Why not constant PuzzleDef and Placement arrays: with a pointer and three words per placement they
// came to four times the size, mostly zero bytes, and the page carries every byte of them.
//
// Two streams, read together row by row:
//   `text`  every row's letters, then its words in table order, back to back with no separators;
//   `shape` three sections: per row a header (letter count, placement count, b as two bytes, low
//           byte first); then per placement of every row its word length; then per placement its
//           position, x | y << 3 | dir << 6. Like values side by side compress better than rows of
//           mixed fields.
#pragma once

#include "game/core/PuzzleDef.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lexorb {

struct PackedPuzzleTable {
    int rowCount { 0 };
    int placementCount { 0 };   // over all rows, so the reader allocates once
    std::string_view text;
    std::span<std::uint8_t const> shape;
};

namespace packed {

constexpr std::size_t rowHeaderSize = 4;

// What the form can hold. The tables stay far inside it (grids of at most 8 × 8, words of at most
// seven letters); contentpack stops the build on a row outside it.
constexpr int maxCoordinate = 7;
constexpr int maxCount = 0xff;     // letters of a wheel, placements of a row, letters of a word
constexpr int maxBonus = 0xffff;

constexpr std::uint8_t positionByte(int x, int y, Direction dir)
{
    return static_cast<std::uint8_t>(x | y << 3 | directionNumber(dir) << 6);
}
constexpr int positionX(std::uint8_t position) { return position & 7; }
constexpr int positionY(std::uint8_t position) { return position >> 3 & 7; }
constexpr Direction positionDirection(std::uint8_t position) { return position >> 6 & 1 ? Direction::Down : Direction::Across; }

}

}
