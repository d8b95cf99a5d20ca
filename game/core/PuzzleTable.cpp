/*
 * Turns a block of packed bytes and one run of text into rows of letters, words and placements.
 * The bytes are cut into row headers, word lengths and positions; a single pass over the rows then
 * takes each row's letters, followed by its words, from the front of the remaining text. Lengths
 * and positions are read at the index the next placement will have in the table, so all three stay
 * in step. A mismatch between counts and data ends the unpacking with an error, never a partial
 * table.
 */
#include "game/core/PuzzleTable.h"

#include <optional>
#include <string>

namespace lexorb {

namespace {

Error tableError(std::string_view what) { return Error { "packed puzzle table: " + std::string(what) }; }

Error rowError(int row, std::string_view what) { return tableError("row " + std::to_string(row) + ": " + std::string(what)); }

}

Result<PuzzleTable> unpackPuzzleTable(PackedPuzzleTable packed)
{
    if (packed.rowCount < 0 || packed.placementCount < 0)
        return tableError("negative counts");
    auto const rows = static_cast<std::size_t>(packed.rowCount);
    auto const placements = static_cast<std::size_t>(packed.placementCount);
    // The three sections of the shape have sizes given by the counts, so one check keeps every read
    // below inside it.
    if (packed.shape.size() != rows * packed::rowHeaderSize + placements * 2)
        return tableError("the shape is " + std::to_string(packed.shape.size()) + " bytes, not what the counts make");
    std::span<std::uint8_t const> headers = packed.shape.first(rows * packed::rowHeaderSize);
    std::span<std::uint8_t const> lengths = packed.shape.subspan(headers.size(), placements);
    std::span<std::uint8_t const> positions = packed.shape.subspan(headers.size() + placements);

    PuzzleTable table;
    // Reserved in full before any row takes a view of it, and never filled past the count, so the
    // rows' spans stay put.
    table.m_placements.reserve(placements);
    table.m_rows.reserve(rows);
    // Never passes the text's size, so the subtraction in takeText cannot wrap below zero.
    std::size_t textAt = 0;
    auto takeText = [&](std::size_t count) -> std::optional<std::string_view> {
        if (count > packed.text.size() - textAt)
            return std::nullopt;
        textAt += count;
        return packed.text.substr(textAt - count, count);
    };

    for (int row = 0; row < packed.rowCount; ++row) {
        auto header = headers.subspan(static_cast<std::size_t>(row) * packed::rowHeaderSize, packed::rowHeaderSize);
        std::size_t const placementCount = header[1];
        // Low byte first: bytes 44 and 1 give 44 + 256 = 300.
        int const bonus = header[2] | header[3] << 8;
        auto letters = takeText(header[0]);
        if (!letters)
            return rowError(row, "the text ends");
        std::size_t const first = table.m_placements.size();
        // Checked before the loop, which indexes lengths and positions and fills the reserved
        // vector without further checks.
        if (placementCount > placements - first)
            return rowError(row, "more placements than the table counts");
        for (std::size_t index = first; index < first + placementCount; ++index) {
            auto word = takeText(lengths[index]);
            if (!word)
                return rowError(row, "the text ends");
            std::uint8_t const position = positions[index];
            table.m_placements.push_back({ *word, packed::positionX(position), packed::positionY(position),
                packed::positionDirection(position) });
        }
        // The span runs to the vector's current end, which is this row's last placement because
        // later rows are not added yet.
        table.m_rows.push_back({ *letters, std::span<Placement const>(table.m_placements).subspan(first), bonus });
    }
    if (table.m_placements.size() != placements)
        return tableError("fewer placements than it counts");
    if (textAt != packed.text.size())
        return tableError("text left after the last row");
    return table;
}

}
