/*
 * Builds JSON pictures of puzzles, runs and swipe paths, and rebuilds an owned puzzle with its
 * progress from a run's picture. Table rows and a run's "p" share puzzleDefJson, and the reader
 * depends on its keys and the order within a placement, so both sides must change together.
 * Reading is strict about the puzzle but drops progress entries it cannot read.
 */
#include "game/core/DebugJson.h"

namespace lexorb {

namespace {

nlohmann::ordered_json cellKeys(std::vector<Cell> const& cells)
{
    // Starting from an array makes an empty list [] rather than null.
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (Cell cell : cells)
        keys.push_back(cellKey(cell));
    return keys;
}

// Anything but an array gives an empty list, and items that are not strings are skipped.
std::vector<std::string> textsOf(nlohmann::ordered_json const& list)
{
    std::vector<std::string> texts;
    if (list.is_array())
        for (auto const& item : list)
            if (item.is_string())
                texts.push_back(item.get<std::string>());
    return texts;
}

}

nlohmann::ordered_json puzzleDefJson(PuzzleDef const& def)
{
    nlohmann::ordered_json placements = nlohmann::ordered_json::array();
    for (Placement const& placement : def.w)
        placements.push_back({ std::string(placement.word), placement.x, placement.y, directionNumber(placement.dir) });
    // Braces holding only pairs that start with a string become an object; a placement, a word
    // followed by three numbers, becomes an array.
    return { { "l", std::string(def.l) }, { "w", placements }, { "b", def.b } };
}

nlohmann::ordered_json puzzleTableJson(std::span<PuzzleDef const> table)
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (PuzzleDef const& def : table)
        rows.push_back(puzzleDefJson(def));
    return rows;
}

nlohmann::ordered_json runJson(PuzzleRun const& run)
{
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (Slot const& slot : run.slots())
        slots.push_back({ { "word", slot.word }, { "x", slot.x }, { "y", slot.y }, { "d", directionNumber(slot.d) },
            { "cells", cellKeys(slot.cells) } });
    nlohmann::ordered_json cells = nlohmann::ordered_json::object();
    for (auto const& [cell, letter] : run.cells())
        cells[cellKey(cell)] = std::string(1, letter);
    // One string per letter keeps repeated letters as separate entries, in the run's order.
    nlohmann::ordered_json letters = nlohmann::ordered_json::array();
    for (char letter : run.letters())
        letters.push_back(std::string(1, letter));
    // This "w" is the width, while the "w" inside "p" lists placements. Only "p", "found", "bonus"
    // and "shown" are read back.
    return {
        { "p", puzzleDefJson(run.puzzle()) },
        { "letters", letters },
        { "slots", slots },
        { "cells", cells },
        { "found", run.found().items() },
        { "bonus", run.bonus().items() },
        { "shown", cellKeys(run.shown().items()) },
        { "w", run.width() },
        { "h", run.height() },
        { "won", run.won() },
        { "left", run.left() },
    };
}

std::optional<PuzzleCopy> puzzleCopyFromRunJson(nlohmann::ordered_json const& picture)
{
    // Each key is tested before it is indexed, because indexing a missing key of a const object is
    // undefined.
    if (!picture.is_object() || !picture.contains("p") || !picture["p"].is_object())
        return std::nullopt;
    auto const& def = picture["p"];
    if (!def.contains("l") || !def["l"].is_string() || !def.contains("w") || !def["w"].is_array())
        return std::nullopt;
    // The picture's "b" is not read; def() supplies 0.
    PuzzleCopy copy;
    copy.letters = def["l"].get<std::string>();
    // One malformed placement rejects the whole picture.
    for (auto const& placement : def["w"]) {
        if (!placement.is_array() || placement.size() != 4 || !placement[0].is_string() || !placement[1].is_number_integer()
            || !placement[2].is_number_integer() || !placement[3].is_number_integer())
            return std::nullopt;
        copy.words.push_back(placement[0].get<std::string>());
        // The word view stays empty for now: short strings may keep their characters inside
        // themselves, and a growing vector moves them. Only 1 reads as down; other integers mean
        // across.
        copy.placements.push_back({ {}, placement[1].get<int>(), placement[2].get<int>(),
            placement[3].get<int>() == 1 ? Direction::Down : Direction::Across });
    }
    // The views point into the copy's own strings, set once they no longer move.
    for (std::size_t index = 0; index < copy.placements.size(); ++index)
        copy.placements[index].word = copy.words[index];
    // A missing set defaults to null, which textsOf turns into an empty list.
    copy.progress.found = textsOf(picture.value("found", nlohmann::ordered_json()));
    copy.progress.bonus = textsOf(picture.value("bonus", nlohmann::ordered_json()));
    for (std::string const& key : textsOf(picture.value("shown", nlohmann::ordered_json())))
        if (auto cell = parseCellKey(key))
            copy.progress.shown.push_back(*cell);
    // Moving the vectors into the result keeps their elements in place, so the views stay valid.
    return copy;
}

nlohmann::ordered_json pointsJson(std::optional<std::vector<Point>> const& points)
{
    // No path gives null, while an empty path gives [].
    if (!points)
        return nullptr;
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (Point const& point : *points)
        out.push_back({ { "x", point.x }, { "y", point.y } });
    return out;
}

}
