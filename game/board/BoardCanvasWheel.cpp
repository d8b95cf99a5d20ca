// BoardCanvas's wheel: the swipe line through the chosen letters, the letter discs, and the
// bonus-word flights from the preview line to the jar.
#include "game/board/BoardCanvas.h"

#include "game/board/BoardLettering.h"
#include "game/core/TextCase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lexorb {

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

}

// Draws beneath the discs, because drawRun calls it before drawLetters; the line then seems to
// come out from behind each letter.
void BoardCanvas::drawSwipe(DrawingContext& context)
{
    std::size_t const letters = m_geometry.letterCentres.size();
    bool started = false;
    context.beginPath();
    for (int index : m_path) {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned number.
        if (index < 0 || static_cast<std::size_t>(index) >= letters)
            continue;
        Point at = m_geometry.letterCentres[static_cast<std::size_t>(index)];
        if (started)
            context.lineTo(at.x, at.y);
        else
            context.moveTo(at.x, at.y);
        started = true;
    }
    if (!started)
        return;
    // The last stretch follows the pointer, so the line reaches beyond the last letter taken while
    // a swipe is under way.
    if (m_pointer)
        context.lineTo(m_pointer->x, m_pointer->y);
    context.save();
    context.setGlobalAlpha(0.85);
    context.setStrokeStyle(m_accentPaint);
    // The width follows the letter size but not the spin pulse: a radius of 30 gives 9.6, and
    // below 18.75 the minimum of 6 holds.
    context.setLineWidth(std::max(6.0, 0.32 * m_geometry.letterRadius));
    context.setLineCap(LineCap::Round);
    context.setLineJoin(LineJoin::Round);
    context.stroke();
    context.restore();
}

// Font, outline colour and line width are set once before the loop, and nothing inside it may
// change them. Only the fill style varies from letter to letter.
void BoardCanvas::drawLetters(DrawingContext& context, double k)
{
    std::string const& letters = m_run->letters();
    std::size_t const count = std::min(letters.size(), m_geometry.letterCentres.size());
    double const radius = m_geometry.letterRadius * k;
    context.setFont(m_fonts.text(fontPixels(1.15 * m_geometry.letterRadius * k)));
    context.setStrokeStyle(m_outline);
    context.setLineWidth(3);
    // The disc, its outline and the glyph stay within the radius and the outline's width.
    double const reach = radius + 2;
    for (std::size_t i = 0; i < count; ++i) {
        Point at = m_geometry.letterCentres[i];
        // An empty rectangle at the centre, grown by reach, is the square around the disc. Radius
        // 30 with k at 1 gives 32 units each way.
        if (!needsDrawing(Rect { at.x, at.y, 0, 0 }.grown(reach)))
            continue;
        bool selected = std::find(m_path.begin(), m_path.end(), static_cast<int>(i)) != m_path.end();
        context.beginPath();
        context.arc(at.x, at.y, radius, 0, fullTurn, ArcDirection::Clockwise);
        context.setFillStyle(selected ? m_accentPaint : m_facePaint);
        context.fill(FillRule::NonZero);
        // A selected disc goes without its outline, and its letter turns white on the accent
        // colour.
        if (!selected)
            context.stroke();
        char shown = upperLetter(letters[i]);
        context.setFillStyle(selected ? m_white : m_accentPaint);
        context.fillText(oneLetter(shown), at.x, at.y + 1);
    }
}

// Changes the animation as well as drawing it: calling it twice in one frame would age the flights
// twice.
void BoardCanvas::drawFloaters(DrawingContext& context, double dt)
{
    m_animation.ageFloaters(dt);
    for (Floater const& floater : m_animation.floaters()) {
        FloaterFrame frame = BoardAnimation::floaterFrame(floater);
        context.save();
        context.setGlobalAlpha(std::clamp(frame.alpha, 0.0, 1.0));
        context.setFont(m_fonts.text(fontPixels(frame.size)));
        context.setFillStyle(floater.color);
        context.fillText(floater.text, frame.x, frame.y);
        context.restore();
    }
    // Runs after the loop because removing entries inside it could invalidate the reference being
    // drawn.
    m_animation.dropLanded();
}

}
