// BoardLettering: what the board's drawing sets its text with — a font size in whole pixels within
// what FontTexts holds, and one letter as a view, so that a frame builds no strings.
#pragma once

#include "common/DrawingUtilities.h"
#include "game/board/FontTexts.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace lexorb {

// A size that is not finite (a degenerate scale) draws at the smallest.
inline int fontPixels(double size)
{
    return std::isfinite(size) ? static_cast<int>(std::clamp(roundHalfUp(size), 1.0, double(FontTexts::largest))) : 1;
}

// A view of the one letter itself: `letter` must outlive it.
inline std::string_view oneLetter(char const& letter)
{
    return { &letter, 1 };
}

}
