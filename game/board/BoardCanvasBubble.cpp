// BoardCanvas's preview bubble: the swipe's word, a refused word shaking, or a found word's
// acknowledgement, measured only when its text changes.
#include "game/board/BoardCanvas.h"

#include "common/DrawingUtilities.h"
#include "game/core/TextCase.h"

#include <algorithm>
#include <iterator>

namespace lexorb {

std::optional<BoardCanvas::Bubble> BoardCanvas::nextBubble(DrawingContext& context, double dt, bool faceReady)
{
    // The swipe's word goes in first and is replaced below if a shake or an acknowledgement has
    // its turn. With neither and no letters on the path it stays empty, and there is no bubble.
    upperWord(m_bubbleText);
    bool const spelling = swiping();
    // Call this once per frame: a second call would take dt off the timer again.
    BubbleState state = m_animation.advanceBubble(dt, !spelling);
    Paint const* textPaint = &m_white;
    if (state.source != BubbleSource::Path) {
        std::string const& shown = state.source == BubbleSource::Shake ? m_animation.shakeWord() : m_animation.okWord();
        m_bubbleText.clear();
        std::transform(shown.begin(), shown.end(), std::back_inserter(m_bubbleText), upperLetter);
        textPaint = state.source == BubbleSource::Shake ? &m_refused : &m_okPaint;
    }
    if (m_bubbleText.empty())
        return std::nullopt;

    // The width changes only with the text or when the display face arrives.
    if (m_bubbleText != m_measuredText || faceReady != m_measuredWithFace) {
        // Measuring depends on the font, so it is set first. When the kept width is used this is
        // skipped, which is why drawBubble sets the font itself.
        context.setFont(m_fonts.text(30));
        m_measuredWidth = context.measureText(m_bubbleText);
        m_measuredText = m_bubbleText;
        m_measuredWithFace = faceReady;
    }
    // 15 units of room on each side: a word 70 wide gets a box of 100, from 150 to 250 when the
    // centre is at 200.
    double const width = m_measuredWidth + 30;
    double const centreX = m_geometry.wheelX + state.dx;
    return Bubble { .box = { centreX - width / 2, m_geometry.previewY - 22, width, 44 }, .textX = centreX,
        .fill = spelling ? &m_accentPaint : &m_darkBubble, .text = textPaint, .shaking = state.source == BubbleSource::Shake };
}

// The text comes from m_bubbleText, not from the bubble, so this must follow the nextBubble call
// that made it.
void BoardCanvas::drawBubble(DrawingContext& context, Bubble const& bubble)
{
    context.setFont(m_fonts.text(30));
    Rect const& box = bubble.box;
    // Half the height as radius, 22 of 44, makes the ends full half circles.
    roundRectPath(context, box.x, box.y, box.width, box.height, box.height / 2);
    context.setFillStyle(*bubble.fill);
    context.fill(FillRule::NonZero);
    context.setFillStyle(*bubble.text);
    context.fillText(m_bubbleText, bubble.textX, m_geometry.previewY + 1);
}

}
