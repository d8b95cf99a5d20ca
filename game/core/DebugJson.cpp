#include "game/core/DebugJson.h"

namespace lexorb {

nlohmann::ordered_json puzzleDefJson(PuzzleDef const& def)
{
    nlohmann::ordered_json placements = nlohmann::ordered_json::array();
    for (Placement const& placement : def.w)
        placements.push_back({ std::string(placement.word), placement.x, placement.y, placement.dir });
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
        slots.push_back({ { "word", slot.word }, { "x", slot.x }, { "y", slot.y }, { "d", slot.d }, { "cells", slot.cells } });
    nlohmann::ordered_json cells = nlohmann::ordered_json::object();
    for (auto const& [key, letter] : run.cells())
        cells[key] = std::string(1, letter);
    nlohmann::ordered_json letters = nlohmann::ordered_json::array();
    for (char letter : run.letters())
        letters.push_back(std::string(1, letter));
    return {
        { "p", puzzleDefJson(run.p()) },
        { "letters", letters },
        { "slots", slots },
        { "cells", cells },
        { "found", run.found().items() },
        { "bonus", run.bonus().items() },
        { "shown", run.shown().items() },
        { "w", run.w() },
        { "h", run.h() },
        { "won", run.won() },
        { "left", run.left() },
    };
}

nlohmann::ordered_json pointsJson(std::optional<std::vector<Point>> const& points)
{
    if (!points)
        return nullptr;
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (Point const& point : *points)
        out.push_back({ { "x", point.x }, { "y", point.y } });
    return out;
}

}
