/*
 * Builds one JSON object from the board's read-only accessors, changing nothing on the board.
 * Letter centres and flights are gathered into arrays first, then placed with the plain values in
 * a single nested initialiser. The ordered JSON type keeps members in the order they are written,
 * which together with the sorted cell times makes the text repeatable.
 */
#include "game/board/BoardDebugJson.h"

#include <map>

namespace lexorb {

namespace {

nlohmann::ordered_json pointJson(Point point) { return { { "x", point.x }, { "y", point.y } }; }

// Sorted by cell key, so two reads of the same state give the same text.
nlohmann::ordered_json timesJson(CellTimes const& times)
{
    std::map<std::string, double> sorted;
    for (auto const& [cell, time] : times)
        sorted.emplace(cellKey(cell), time);
    // Starting from an explicit object makes an empty set of times come out as {} and not as null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto const& [key, time] : sorted)
        out[key] = time;
    return out;
}

}

nlohmann::ordered_json boardJson(BoardCanvas const& board)
{
    BoardGeometry const& geometry = board.geometry();
    BoardAnimation const& animation = board.animation();
    ChapterTheme const& theme = board.ch();
    // Declared as an array for the same reason: with no letters placed the result is [], so a
    // reader can loop over it without a special case.
    nlohmann::ordered_json positions = nlohmann::ordered_json::array();
    for (Point point : geometry.letterCentres)
        positions.push_back(pointJson(point));
    nlohmann::ordered_json floaters = nlohmann::ordered_json::array();
    for (Floater const& floater : animation.floaters())
        floaters.push_back({ { "text", floater.text }, { "x", floater.x }, { "y", floater.y }, { "tx", floater.tx },
            { "ty", floater.ty }, { "age", floater.age }, { "color", floater.color } });
    // The pointer is optional, and its absence is written as null, so the key is present either
    // way.
    auto pointer = board.pointer();
    // The library makes an object of a braced list only when each entry is a pair that starts with
    // a string; one entry of another shape would turn the whole into an array. The keys are
    // separate from the field names, so renaming a field such as cellSize must leave "cell" as it
    // is for its readers.
    return {
        { "W", geometry.width }, { "H", geometry.height }, { "dpr", geometry.pixelRatio }, { "top", BoardGeometry::top },
        { "cell", geometry.cellSize }, { "gx", geometry.gridX }, { "gy", geometry.gridY },
        { "cx", geometry.wheelX }, { "cy", geometry.wheelY }, { "R", geometry.wheelRadius }, { "lr", geometry.letterRadius },
        { "previewY", geometry.previewY }, { "pos", positions },
        { "path", board.path() }, { "word", board.word() },
        { "pointer", pointer ? pointJson(*pointer) : nlohmann::ordered_json(nullptr) },
        { "jar", pointJson(board.jar()) }, { "face", board.face() },
        { "ch", { { "name", theme.name }, { "sky", theme.sky }, { "hill", theme.hill }, { "accent", theme.accent } } },
        { "time", animation.time() }, { "cellT", timesJson(animation.cellT()) }, { "flash", timesJson(animation.flash()) },
        { "shakeT", animation.shakeT() }, { "shakeWord", animation.shakeWord() },
        { "okT", animation.okT() }, { "okWord", animation.okWord() }, { "okColor", animation.okColor() },
        { "spin", animation.spin() }, { "floaters", floaters },
    };
}

}
