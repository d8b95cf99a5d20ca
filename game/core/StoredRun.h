// StoredRun: the one unfinished puzzle as the save record keeps it, so that it survives a restart.
// The game controller fills it from the current run and checks it against the puzzle it restores.
#pragma once

#include "game/core/PuzzleRun.h"

#include <string>

namespace lexorb {

struct StoredRun {
    std::string daily;     // the daily puzzle's DayKey; empty for a level
    int level { 0 };       // the level index; -1 for the daily puzzle
    RunSnapshot snap;
    std::string letters;   // the wheel's letters in their current order, joined

    bool operator==(StoredRun const&) const = default;
};

}
