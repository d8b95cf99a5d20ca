// Puzzles of the shipped tables, copied here so the rules are tested independently of the content.
#pragma once

#include "game/core/PuzzleDef.h"

#include <array>

namespace lexorb::testing {

inline constexpr std::array<Placement, 3> levelOnePlacements { {
    { "top", 0, 2, 0 }, { "pot", 2, 2, 1 }, { "opt", 0, 0, 1 } } };
inline constexpr PuzzleDef levelOne { "top", levelOnePlacements, 0 };

inline constexpr std::array<Placement, 4> levelThreePlacements { {
    { "said", 1, 0, 0 }, { "sad", 1, 0, 1 }, { "ads", 0, 2, 0 }, { "aid", 0, 2, 1 } } };
inline constexpr PuzzleDef levelThree { "adis", levelThreePlacements, 6 };

inline constexpr std::array<Placement, 5> levelSixPlacements { {
    { "real", 2, 1, 0 }, { "ear", 4, 0, 1 }, { "earl", 4, 0, 1 }, { "are", 2, 0, 1 }, { "era", 0, 0, 0 } } };
inline constexpr PuzzleDef levelSix { "aerl", levelSixPlacements, 5 };

}
