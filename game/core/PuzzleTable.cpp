#include "game/core/PuzzleTable.h"

#include <string>

namespace lexorb {

namespace {

// Walks the two streams together, never past either end.
class PackedReader {
public:
    explicit PackedReader(PackedPuzzleTable const& packed) : m_packed(packed) { }

    bool hasBytes(int count) const { return static_cast<std::size_t>(count) <= m_packed.shape.size() - m_shapeAt; }
    std::uint8_t byte() { return m_packed.shape[m_shapeAt++]; }

    bool hasText(int count) const { return static_cast<std::size_t>(count) <= m_packed.text.size() - m_textAt; }
    std::string_view text(int count)
    {
        std::string_view piece = m_packed.text.substr(m_textAt, static_cast<std::size_t>(count));
        m_textAt += piece.size();
        return piece;
    }

    bool atEnd() const { return m_shapeAt == m_packed.shape.size() && m_textAt == m_packed.text.size(); }

private:
    PackedPuzzleTable const& m_packed;
    std::size_t m_shapeAt { 0 };
    std::size_t m_textAt { 0 };
};

Error rowError(int row, std::string_view what) { return Error { "packed puzzle row " + std::to_string(row) + ": " + std::string(what) }; }

}

Result<PuzzleTable> unpackPuzzleTable(PackedPuzzleTable packed)
{
    if (packed.rowCount < 0 || packed.placementCount < 0)
        return Error { "packed puzzle table: negative counts" };
    PuzzleTable table;
    // Reserved in full before any row takes a view of it, and never filled past the count, so the
    // rows' spans stay put.
    table.m_placements.reserve(static_cast<std::size_t>(packed.placementCount));
    table.m_rows.reserve(static_cast<std::size_t>(packed.rowCount));

    PackedReader reader(packed);
    for (int row = 0; row < packed.rowCount; ++row) {
        if (!reader.hasBytes(packed::rowHeaderSize))
            return rowError(row, "the shape ends");
        int letterCount = reader.byte();
        int placementCount = reader.byte();
        int bonus = reader.byte();
        bonus |= reader.byte() << 8;
        if (!reader.hasText(letterCount))
            return rowError(row, "the text ends");
        if (!reader.hasBytes(placementCount * packed::placementSize))
            return rowError(row, "the shape ends");
        if (table.m_placements.size() + static_cast<std::size_t>(placementCount) > static_cast<std::size_t>(packed.placementCount))
            return rowError(row, "more placements than the table counts");
        std::string_view letters = reader.text(letterCount);

        std::size_t first = table.m_placements.size();
        for (int index = 0; index < placementCount; ++index) {
            int wordLength = reader.byte();
            std::uint8_t position = reader.byte();
            if (!reader.hasText(wordLength))
                return rowError(row, "the text ends");
            table.m_placements.push_back({ reader.text(wordLength), packed::positionX(position), packed::positionY(position),
                packed::positionDirection(position) });
        }
        table.m_rows.push_back({ letters, std::span<Placement const>(table.m_placements).subspan(first), bonus });
    }
    if (table.m_placements.size() != static_cast<std::size_t>(packed.placementCount))
        return Error { "packed puzzle table: fewer placements than it counts" };
    if (!reader.atEnd())
        return Error { "packed puzzle table: bytes left after the last row" };
    return table;
}

}
