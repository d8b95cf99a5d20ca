// BoardCanvas's tiles: every tile of the grid as the layer caches it, or only those a clipped frame
// reaches; shown tiles pop and flash, hidden ones are a pale placeholder.
#include "game/board/BoardCanvas.h"

#include "common/DrawingUtilities.h"
#include "game/board/BoardLettering.h"
#include "game/core/TextCase.h"

#include <algorithm>

namespace lexorb {

void BoardCanvas::drawGrid(DrawingContext& context) { drawTiles(context, TilesDrawn::All); }

void BoardCanvas::drawTiles(DrawingContext& context, TilesDrawn which)
{
    if (!m_run)
        return;
    double const cell = m_geometry.cellSize;
    double const inset = std::max(1.5, 0.06 * cell);
    double const s = cell - 2 * inset;   // at least 1: the layout holds cell at 4 or more
    double const radius = 0.18 * s;
    context.setTextAlign(TextAlign::Center);
    context.setTextBaseline(TextBaseline::Middle);
    context.setFont(m_fonts.text(fontPixels(0.62 * s)));
    for (auto const& [key, letter] : m_run->cells()) {
        Point corner = m_geometry.cellPos(key);
        if (which == TilesDrawn::WithinClip && !needsDrawing({ corner.x, corner.y, cell, cell }))
            continue;
        double x = corner.x + inset;
        double y = corner.y + inset;
        if (!m_run->isShown(key) || m_animation.waiting(key)) {
            drawHiddenTile(context, x, y, s);
            continue;
        }
        double k = m_animation.tileScale(key);
        double d = m_animation.flashAmount(key);
        context.save();
        context.translate(x + s / 2, y + s / 2);
        if (k != 1)
            context.scale(k, k);
        roundRectPath(context, -s / 2, -s / 2, s, s, radius);
        if (d > 0)
            context.setFillStyle(mixColor(m_face, highlightColour, d));
        else
            context.setFillStyle(m_facePaint);
        context.fill(FillRule::NonZero);
        roundRectPath(context, -s / 2, s / 2 - 0.1 * s, s, 0.1 * s, 0.05 * s);
        context.setFillStyle(m_lipPaint);
        context.fill(FillRule::NonZero);
        char shown = upperLetter(letter);
        context.setFillStyle(m_accentPaint);
        context.fillText(oneLetter(shown), 0, 0.02 * s);
        context.restore();
    }
}

void BoardCanvas::drawHiddenTile(DrawingContext& context, double x, double y, double s)
{
    roundRectPath(context, x, y, s, s, 0.18 * s);
    context.setFillStyle(m_hiddenFace);
    context.fill(FillRule::NonZero);
    // A radius as large as the band rounds only its top-right and bottom-left corners: tangent arcs
    // from a corner point degenerate to straight lines at the other two.
    double band = 0.18 * s;
    roundRectPath(context, x, y + s - band, s, band, band);
    context.setFillStyle(m_hiddenBand);
    context.fill(FillRule::NonZero);
}

}
