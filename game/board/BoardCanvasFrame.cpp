// BoardCanvas's frame: what it reads, how much of the surface it redraws, and the run's drawing in
// order — scenery and tiles from the layers, then bubble, swipe, wheel and flights.
#include "game/board/BoardCanvas.h"

#include "game/board/BoardBackground.h"

#include <algorithm>
#include <utility>

namespace lexorb {

namespace {

// Caches are copied pixel for pixel, so the scale the frame loop set must not apply.
void copyWhole(DrawingContext& context, DrawingSurface const& surface)
{
    context.save();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.drawImage(surface, 0, 0);
    context.restore();
}

}

void BoardCanvas::fillFrameKey(FrameKey& key, bool faceReady) const
{
    key.geometry = m_geometry;
    key.run = m_run;
    key.runSerial = m_runSerial;
    if (m_run) {
        key.letters = m_run->letters();
        key.shown = m_run->shown().items();
    } else {
        key.letters.clear();
        key.shown.clear();
    }
    key.runHidden = m_runHidden;
    key.ch = m_ch;
    key.face = m_face;
    key.faceReady = faceReady;
    key.path = m_path;
    key.pointer = m_pointer;
    key.jar = m_jar;
}

void BoardCanvas::render(DrawingContext& context, double step)
{
    // A hidden run's animations stand still, so that it comes back exactly as it was left.
    if (!m_runHidden)
        m_animation.advanceClock(step);
    // The scenery alone has no text, so the menus never ask.
    bool faceReady = showsRun() && context.fontAvailable(FontTexts::displayFace);

    fillFrameKey(m_comingFrame, faceReady);
    bool still = !showsRun() || !m_animation.moving(!swiping());
    m_settled = false;
    if (m_redraw.startFrame(m_comingFrame == m_drawnFrame, still) == Redraw::Nothing) {
        // The display face may still be loading, and nobody tells the board when it is there.
        m_settled = !showsRun() || faceReady;
        return;   // the surface shows exactly this frame already
    }
    std::swap(m_drawnFrame, m_comingFrame);

    if (!showsRun()) {
        copyWhole(context, background(context));
        return;
    }
    std::optional<Bubble> bubble = nextBubble(context, step, faceReady);
    bool const wheelMoves = m_animation.spin() > 0 || !m_animation.floaters().empty();
    double k = m_animation.advanceSpin(step);
    collectChangingTiles(m_changingTiles);
    bool const tilesMove = m_animation.tilesMoving();
    Redraw const plan = m_redraw.planRun({ .wheelMoves = wheelMoves,
        .tilesMove = tilesMove,
        .changingTiles = m_changingTiles,
        .bubble = bubble ? std::optional<Rect>(bubble->box) : std::nullopt,
        .bubbleShakes = bubble && bubble->shaking });
    // A clipped frame in which nothing changes draws nothing; its motion still moves on.
    if (plan == Redraw::Nothing)
        return;
    if (plan == Redraw::Clipped) {
        context.save();
        context.beginPath();
        for (Rect const& area : m_redraw.clip())
            context.rect(area.x, area.y, area.width, area.height);
        context.clip(FillRule::NonZero);
    }
    drawRun(context, bubble, k, step, tilesMove, faceReady);
    if (plan == Redraw::Clipped)
        context.restore();
}

void BoardCanvas::drawRun(DrawingContext& context, std::optional<Bubble> const& bubble, double k, double step, bool tilesMove,
    bool faceReady)
{
    if (tilesMove) {
        copyWhole(context, background(context));
        drawTiles(context, TilesDrawn::WithinClip);
    } else {
        copyWhole(context, gridLayer(context, faceReady));
    }
    context.setTextAlign(TextAlign::Center);
    context.setTextBaseline(TextBaseline::Middle);
    if (bubble && needsDrawing(bubble->box))
        drawBubble(context, *bubble);
    drawSwipe(context);
    drawLetters(context, k);
    drawFloaters(context, step);
}

void BoardCanvas::collectChangingTiles(std::vector<Rect>& out) const
{
    out.clear();
    double const cell = m_geometry.cellSize;
    for (auto const& [key, letter] : m_run->cells())
        if (m_animation.tileMoving(key)) {
            Point corner = m_geometry.cellPos(key);
            out.push_back({ corner.x, corner.y, cell, cell });
        }
}

bool BoardCanvas::needsDrawing(Rect const& area) const
{
    std::vector<Rect> const& clip = m_redraw.clip();
    return clip.empty() || std::any_of(clip.begin(), clip.end(), [&](Rect const& part) { return part.meets(area); });
}

DrawingSurface& BoardCanvas::background(DrawingContext& maker)
{
    m_sceneryKey.width = m_geometry.width;
    m_sceneryKey.height = m_geometry.height;
    m_sceneryKey.pixelRatio = m_geometry.pixelRatio;
    m_sceneryKey.theme = m_ch;
    m_sceneryKey.withRun = showsRun();
    return m_layers.scenery(maker, m_sceneryKey, m_geometry, [this](DrawingContext& context) {
        paintBackground(context, m_geometry, m_ch, showsRun() ? WheelDisc::Shown : WheelDisc::Hidden);
    });
}

DrawingSurface& BoardCanvas::gridLayer(DrawingContext& maker, bool faceReady)
{
    background(maker);
    m_gridKey.faceReady = faceReady;
    m_gridKey.gridX = m_geometry.gridX;
    m_gridKey.gridY = m_geometry.gridY;
    m_gridKey.cellSize = m_geometry.cellSize;
    m_gridKey.run = m_runSerial;
    m_gridKey.shown = m_run->shown().items();
    m_gridKey.face = m_face;
    m_gridKey.accent = m_ch.accent;
    return m_layers.grid(maker, m_gridKey, m_geometry, [this](DrawingContext& context) { drawGrid(context); });
}

}
