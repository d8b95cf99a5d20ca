// BoardText: the hidden block beside the board's canvas that assistive technology reads in its place:
// the crossword's slots, the wheel, the word being built, the coins and the jar with their meaning.
#pragma once

#include "game/core/PuzzleRun.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lexorb {

struct PurseFacts {
    std::int64_t coins { 0 };
    int jar { 0 };
};

std::string boardTextMarkup(PuzzleRun const&, std::string_view word, PurseFacts);
// The line of the word being built, element "board-word" of that markup: "Word: T, O", "Word: none yet".
std::string boardWordLine(std::string_view word);

}
