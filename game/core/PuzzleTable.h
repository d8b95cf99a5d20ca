// PuzzleTable: a puzzle table unpacked from its compact compiled form (PackedPuzzleTable.h) into the
// PuzzleDefs that runs are built from. The rows' letters and words view the packed text, which is
// static; their placements live in the table, so a table must outlive every PuzzleDef read from it
// (the Catalogue keeps its two for the whole program).
#pragma once

#include "base/Result.h"
#include "game/core/PackedPuzzleTable.h"
#include "game/core/PuzzleDef.h"

#include <span>
#include <vector>

namespace lexorb {

class PuzzleTable {
public:
    PuzzleTable(PuzzleTable&&) = default;
    PuzzleTable& operator=(PuzzleTable&&) = default;
    PuzzleTable(PuzzleTable const&) = delete;   // the copy's rows would view the original's placements

    std::span<PuzzleDef const> rows() const { return m_rows; }

private:
    friend Result<PuzzleTable> unpackPuzzleTable(PackedPuzzleTable);
    PuzzleTable() = default;

    std::vector<Placement> m_placements;
    std::vector<PuzzleDef> m_rows;   // their `w` view m_placements: moving the table keeps them valid
};

// An error says where the streams and the counts disagree (naming the row when one does); a table
// that contentpack wrote never has one.
Result<PuzzleTable> unpackPuzzleTable(PackedPuzzleTable);

}
