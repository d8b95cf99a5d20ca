// Plain JSON pictures of the game's state for the debug hooks that automation reads: a puzzle as the
// tables store it, a run with its sets, a swipe path.
#pragma once

#include "game/core/PuzzleRun.h"
#include "platform/GameWindow.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lexorb {

// {"l": …, "w": [[word, x, y, dir], …], "b": …}
nlohmann::ordered_json puzzleDefJson(PuzzleDef const&);
nlohmann::ordered_json puzzleTableJson(std::span<PuzzleDef const>);
// The run's definition, letters, slots, cells, the three sets in their order, size and progress.
nlohmann::ordered_json runJson(PuzzleRun const&);
// A puzzle and its progress read back from a run's picture: what a run built from it needs, owned.
struct PuzzleCopy {
    PuzzleCopy() = default;
    PuzzleCopy(PuzzleCopy&&) = default;
    PuzzleCopy& operator=(PuzzleCopy&&) = default;
    PuzzleCopy(PuzzleCopy const&) = delete;   // the views would still point into the original

    std::string letters;
    std::vector<std::string> words;
    std::vector<Placement> placements;   // their words view `words`: move the copy, never its vectors
    RunSnapshot progress;

    PuzzleDef def() const { return { letters, placements, 0 }; }
};
// None when the picture has no well-formed puzzle; progress that does not fit is left out.
std::optional<PuzzleCopy> puzzleCopyFromRunJson(nlohmann::ordered_json const&);

// [{"x": …, "y": …}, …], or null.
nlohmann::ordered_json pointsJson(std::optional<std::vector<Point>> const&);

}
