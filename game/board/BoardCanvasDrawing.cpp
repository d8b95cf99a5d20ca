// BoardCanvas, part two: what a frame draws over the background — tiles, the preview bubble, the
// swipe line, the letter wheel and the bonus-word flights.
#include "game/board/BoardCanvas.h"

#include "game/board/DrawingUtilities.h"
#include "game/core/TextCase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lexorb {

namespace {

// One whole turn in radians, the sweep that closes each letter's disc in drawLetters.
constexpr double fullTurn = 2 * std::numbers::pi;

// Turns a computed size into a whole font size from 1 to FontTexts::largest, so 21.5 becomes 22
// and 0.3 becomes 1. The finite test comes first because converting a NaN to int is undefined.
int pixels(double size)
{
    return std::isfinite(size) ? static_cast<int>(std::clamp(roundHalfUp(size), 1.0, double(FontTexts::largest))) : 1;
}

// The view points at the caller's own char and copies nothing. Callers therefore keep the
// upper-case letter in a named local until fillText has returned.
std::string_view oneLetter(char const& letter)
{
    return { &letter, 1 };
}

}

void BoardCanvas::drawGrid(DrawingContext& context) { drawTiles(context, TilesDrawn::All); }

// With All every tile is drawn, as the cached layer needs; with WithinClip a tile is skipped when
// its square misses the clip. Without a run nothing is drawn and the context keeps its state.
void BoardCanvas::drawTiles(DrawingContext& context, TilesDrawn which)
{
    if (!m_run)
        return;
    double const cell = m_geometry.cell;
    // The gap on each side of a tile. A cell of 40 gives 2.4 and a tile of 35.2; below 25 the
    // floor of 1.5 takes over, so a cell of 4 still leaves a tile of 1.
    double const inset = std::max(1.5, 0.06 * cell);
    double const s = cell - 2 * inset;   // at least 1: the layout holds cell at 4 or more
    double const radius = 0.18 * s;
    context.setTextAlign(TextAlign::Center);
    context.setTextBaseline(TextBaseline::Middle);
    context.setFont(m_fonts.text(pixels(0.62 * s)));
    for (auto const& [key, letter] : m_run->cells()) {
        Point corner = m_geometry.cellPos(key);
        if (which == TilesDrawn::WithinClip && !needsDrawing({ corner.x, corner.y, cell, cell }))
            continue;
        double x = corner.x + inset;
        double y = corner.y + inset;
        // A tile the run already shows keeps its placeholder look while its animation is waiting,
        // so the letter doesn't appear before its turn.
        if (!m_run->isShown(key) || m_animation.waiting(key)) {
            drawHiddenTile(context, x, y, s);
            continue;
        }
        double k = m_animation.tileScale(key);
        double d = m_animation.flashAmount(key);
        context.save();
        // With the origin at the tile's centre, the scale grows or shrinks the tile in place, and
        // the shapes and letter below use offsets from that centre. The restore at the end of the
        // pass undoes both for the next tile.
        context.translate(x + s / 2, y + s / 2);
        if (k != 1)
            context.scale(k, k);
        roundRectPath(context, -s / 2, -s / 2, s, s, radius);
        // A colour is mixed only while the tile flashes; at rest the ready-made face paint serves.
        if (d > 0)
            context.setFillStyle(mixColor(m_face, highlightColour, d));
        else
            context.setFillStyle(m_facePaint);
        context.fill(FillRule::NonZero);
        // The lip is a strip along the bottom tenth of the tile, drawn over the face and before
        // the letter.
        roundRectPath(context, -s / 2, s / 2 - 0.1 * s, s, 0.1 * s, 0.05 * s);
        context.setFillStyle(m_lipPaint);
        context.fill(FillRule::NonZero);
        char shown = upperLetter(letter);
        context.setFillStyle(m_accentPaint);
        context.fillText(oneLetter(shown), 0, 0.02 * s);
        context.restore();
    }
}

// Draws in the caller's coordinates without translating or scaling, and leaves its fill style set,
// so whoever draws next must choose its own.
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

// Decides what the bubble says, in which colours and where, and moves its animation on by dt, so
// it belongs once in a drawn frame. The text itself stays in m_bubbleText, which must not change
// before drawBubble reads it. The paints in the result are pointers to the board's members.
std::optional<BoardCanvas::Bubble> BoardCanvas::nextBubble(DrawingContext& context, double dt, bool faceReady)
{
    // The path's word is the starting text and stands unless a shake or an acknowledgement
    // replaces it below.
    upperWord(m_bubbleText);
    bool const spelling = swiping();
    BubbleState state = m_animation.advanceBubble(dt, !spelling);
    Paint const* textPaint = &m_white;
    // Refilling the same string reuses its storage from frame to frame. The refused word and the
    // acknowledged word differ only in source and text colour.
    if (state.source != BubbleSource::Path) {
        std::string const& shown = state.source == BubbleSource::Shake ? m_animation.shakeWord() : m_animation.okWord();
        m_bubbleText.clear();
        std::transform(shown.begin(), shown.end(), std::back_inserter(m_bubbleText), upperLetter);
        textPaint = state.source == BubbleSource::Shake ? &m_refused : &m_okPaint;
    }
    // This comes after advanceBubble, so the animation's time moves on even in a frame without a
    // bubble.
    if (m_bubbleText.empty())
        return std::nullopt;

    // The width changes only with the text or when the display face arrives.
    if (m_bubbleText != m_measuredText || faceReady != m_measuredWithFace) {
        // Measuring needs the same font that drawBubble sets, or the box would not fit the text.
        context.setFont(m_fonts.text(30));
        m_measuredWidth = context.measureText(m_bubbleText);
        m_measuredText = m_bubbleText;
        m_measuredWithFace = faceReady;
    }
    // Fifteen units of padding on each side: a word 100 wide gets a box of 130. The box and the
    // text share cx, so a shake's dx moves them together.
    double const width = m_measuredWidth + 30;
    double const cx = m_geometry.cx + state.dx;
    return Bubble { .box = { cx - width / 2, m_geometry.previewY - 22, width, 44 }, .textX = cx,
        .fill = spelling ? &m_accentPaint : &m_darkBubble, .text = textPaint, .shaking = state.source == BubbleSource::Shake };
}

// Relies on the centred alignment and middle baseline that drawRun sets beforehand, since textX is
// the middle of the word and not its left edge.
void BoardCanvas::drawBubble(DrawingContext& context, Bubble const& bubble)
{
    context.setFont(m_fonts.text(30));
    Rect const& box = bubble.box;
    // A radius of half the height makes both ends full half circles.
    roundRectPath(context, box.x, box.y, box.width, box.height, box.height / 2);
    context.setFillStyle(*bubble.fill);
    context.fill(FillRule::NonZero);
    context.setFillStyle(*bubble.text);
    context.fillText(m_bubbleText, bubble.textX, m_geometry.previewY + 1);
}

// Builds one line through the path's letters in the order taken, ending at the pointer if there is
// one.
void BoardCanvas::drawSwipe(DrawingContext& context)
{
    std::size_t const letters = m_geometry.pos.size();
    bool started = false;
    context.beginPath();
    for (int index : m_path) {
        // An index without a centre is passed over, and the line joins its neighbours directly.
        if (index < 0 || static_cast<std::size_t>(index) >= letters)
            continue;
        Point at = m_geometry.pos[static_cast<std::size_t>(index)];
        // The flag, not the loop position, decides between moveTo and lineTo, because the first
        // index may have been skipped.
        if (started)
            context.lineTo(at.x, at.y);
        else
            context.moveTo(at.x, at.y);
        started = true;
    }
    // Without a letter to start from, a pointer alone draws no line.
    if (!started)
        return;
    if (m_pointer)
        context.lineTo(m_pointer->x, m_pointer->y);
    // Keeps the transparency, width and round ends from reaching the letters drawn next.
    context.save();
    context.setGlobalAlpha(0.85);
    context.setStrokeStyle(m_accentPaint);
    context.setLineWidth(std::max(6.0, 0.32 * m_geometry.lr));
    context.setLineCap(LineCap::Round);
    context.setLineJoin(LineJoin::Round);
    context.stroke();
    context.restore();
}

// Needs a run, which it reads without a test. The factor k scales the discs and glyphs about their
// centres, while the centres stay put.
void BoardCanvas::drawLetters(DrawingContext& context, double k)
{
    std::string const& letters = m_run->letters();
    // The shorter of the two lengths bounds the loop, so neither the letters nor the centres are
    // read past their end.
    std::size_t const count = std::min(letters.size(), m_geometry.pos.size());
    double const radius = m_geometry.lr * k;
    context.setFont(m_fonts.text(pixels(1.15 * m_geometry.lr * k)));
    context.setStrokeStyle(m_outline);
    // The stroke is centred on the rim and so extends 1.5 beyond the radius, inside the 2 that
    // reach allows.
    context.setLineWidth(3);
    // The disc, its outline and the glyph stay within the radius and the outline's width.
    double const reach = radius + 2;
    for (std::size_t i = 0; i < count; ++i) {
        Point at = m_geometry.pos[i];
        if (!needsDrawing(Rect { at.x, at.y, 0, 0 }.grown(reach)))
            continue;
        // The path holds letter positions and not characters, so of two equal letters only the one
        // taken is highlighted.
        bool selected = std::find(m_path.begin(), m_path.end(), static_cast<int>(i)) != m_path.end();
        context.beginPath();
        context.arc(at.x, at.y, radius, 0, fullTurn, ArcDirection::Clockwise);
        context.setFillStyle(selected ? m_accentPaint : m_facePaint);
        context.fill(FillRule::NonZero);
        if (!selected)
            context.stroke();
        char shown = upperLetter(letters[i]);
        context.setFillStyle(selected ? m_white : m_accentPaint);
        context.fillText(oneLetter(shown), at.x, at.y + 1);
    }
}

// Ages the flights first, draws them at their new age and drops the landed ones last, so the list
// isn't changed while the loop walks it.
void BoardCanvas::drawFloaters(DrawingContext& context, double dt)
{
    m_animation.ageFloaters(dt);
    for (Floater const& floater : m_animation.floaters()) {
        FloaterFrame frame = BoardAnimation::floaterFrame(floater);
        context.save();
        // The restore after each flight brings the alpha back, so one fading word doesn't dim the
        // next.
        context.setGlobalAlpha(std::clamp(frame.alpha, 0.0, 1.0));
        // The size comes from the flight's current frame, so the font is chosen anew for each one
        // and rounded to whole pixels.
        context.setFont(m_fonts.text(pixels(frame.size)));
        context.setFillStyle(floater.color);
        context.fillText(floater.text, frame.x, frame.y);
        context.restore();
    }
    m_animation.dropLanded();
}

}
