// Cell: one square of the crossword grid, by column and row from the top-left. Stored runs and the
// debug hooks write a cell as its key, "column,row" in plain decimals ("2,0").
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

struct Cell {
    int column { 0 };
    int row { 0 };

    bool operator==(Cell const&) const = default;
};

std::string cellKey(Cell);
// Reads only the form cellKey writes (no signs, spaces or leading zeros), so that a cell has one key.
std::optional<Cell> parseCellKey(std::string_view);

struct CellHash {
    std::size_t operator()(Cell cell) const noexcept
    {
        return std::hash<long long> {}((static_cast<long long>(cell.column) << 32) ^ static_cast<unsigned>(cell.row));
    }
};

}
