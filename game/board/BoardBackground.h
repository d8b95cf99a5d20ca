// The board's themed background: sky, stars or sun glow, three hill bands and, under a puzzle, the
// wheel disc. Drawn rarely (into the board's cache), so it favours plainness over speed.
#pragma once

#include "game/board/BoardGeometry.h"
#include "game/core/ChapterTheme.h"
#include "platform/DrawingContext.h"

#include <array>

namespace lexorb {

enum class WheelDisc { Hidden, Shown };

constexpr int starCount = 70;

// The night themes show stars and no sun; a scenery look that recolours them keeps the stars.
bool hasStarField(ChapterTheme const&);
// Star positions as fractions: x of the width, y of 0.55 × the height. The same field every time.
std::array<Point, starCount> starField();

// Draws in logical units under the context's current transform, covering width × height.
void paintBackground(DrawingContext&, BoardGeometry const&, ChapterTheme const&, WheelDisc);

}
