// Puzzles of the shipped tables, copied here so the rules are tested independently of the content.
#pragma once

#include "game/core/PuzzleDef.h"

#include <array>

namespace lexorb::testing {

// Three small crosswords as compile-time constants, each pairing a set of letters with words
// spelled from them. A word is placed by column, row and direction, and crossing words must agree
// on the shared letter.
inline constexpr Direction Across = Direction::Across;
inline constexpr Direction Down = Direction::Down;

// "top" fills (0,2) to (2,2); "pot" starts on its p, and "opt" ends on its t.
inline constexpr std::array<Placement, 3> levelOnePlacements { {
    { "top", 0, 2, Across }, { "pot", 2, 2, Down }, { "opt", 0, 0, Down } } };
inline constexpr PuzzleDef levelOne { "top", levelOnePlacements, 0 };

inline constexpr std::array<Placement, 4> levelThreePlacements { {
    { "said", 1, 0, Across }, { "sad", 1, 0, Down }, { "ads", 0, 2, Across }, { "aid", 0, 2, Down } } };
inline constexpr PuzzleDef levelThree { "adis", levelThreePlacements, 6 };

// "ear" and "earl" start in the same cell and run the same way, so one lies wholly within the
// other.
inline constexpr std::array<Placement, 5> levelSixPlacements { {
    { "real", 2, 1, Across }, { "ear", 4, 0, Down }, { "earl", 4, 0, Down }, { "are", 2, 0, Down }, { "era", 0, 0, Across } } };
inline constexpr PuzzleDef levelSix { "aerl", levelSixPlacements, 5 };

}
