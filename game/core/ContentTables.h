// The puzzle tables compiled into the program. Their definitions are generated at build time from
// content/puzzles/levels.json and daily.json by tools/contentpack.
#pragma once

#include "game/core/PuzzleDef.h"

#include <span>

namespace lexorb::content {

std::span<PuzzleDef const> levelTable();
std::span<PuzzleDef const> dailyTable();

}
