// The puzzle tables compiled into the program, in their compact form. Their definitions are generated
// at build time from content/puzzles/levels.json and daily.json by tools/contentpack; the Catalogue
// unpacks them.
#pragma once

#include "game/core/PackedPuzzleTable.h"

namespace lexorb::content {

PackedPuzzleTable packedLevelTable();
PackedPuzzleTable packedDailyTable();

}
