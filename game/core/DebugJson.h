// Plain JSON pictures of the game's state for the debug hooks that automation reads: a puzzle as the
// tables store it, a run with its sets, a swipe path.
#pragma once

#include "game/core/PuzzleRun.h"
#include "platform/GameWindow.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <vector>

namespace lexorb {

// {"l": …, "w": [[word, x, y, dir], …], "b": …}
nlohmann::ordered_json puzzleDefJson(PuzzleDef const&);
nlohmann::ordered_json puzzleTableJson(std::span<PuzzleDef const>);
// The run's definition, letters, slots, cells, the three sets in their order, size and progress.
nlohmann::ordered_json runJson(PuzzleRun const&);
// [{"x": …, "y": …}, …], or null.
nlohmann::ordered_json pointsJson(std::optional<std::vector<Point>> const&);

}
