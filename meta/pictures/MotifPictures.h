// The meta layer's pictures: thirteen small vector figures (motifs) and the square tile that shows a
// cosmetic item or a season. The season effect draws its particles with drawMotif; the meta panel
// paints every item and season picture with drawSwatch. All of it is plain drawing on a
// DrawingContext, so any surface (the page's canvas, a test's recorder) shows the same figure.
#pragma once

#include "game/ports/CosmeticItem.h"
#include "platform/DrawingContext.h"

#include <string_view>

namespace lexorb {

// Starts a new path: a closed star of `points` tips around (cx, cy), the tips at distance R and the
// notches at R × inner, the first tip straight up. The caller fills it. Three points with inner 0.5
// make the small six-cornered triangle of the pumpkin's eyes.
void starPath(DrawingContext&, double cx, double cy, double R, int points = 5, double inner = 0.45);

// Draws the motif centred on (x, y), within about r of it, in colour a and (for the figures with a
// second colour) colour b. An unknown motif draws nothing. The drawing state is left as it was.
void drawMotif(DrawingContext&, std::string_view motif, double x, double y, double r, std::string_view a, std::string_view b);
void drawMotif(DrawingContext&, std::string_view motif, double x, double y, double r, std::string_view a);

// The picture of an item or a season in the rectangle (0, 0)–(w, h): a gradient tile, a gold frame
// for deluxe and supporter items, a faint scatter of the motif and the motif large in the middle.
// Leaves the opacity at 1.
void drawSwatch(DrawingContext&, double w, double h, Palette const&, std::string_view motif, ItemStyle);

}
