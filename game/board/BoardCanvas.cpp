// BoardCanvas, part one: the board's operations, its frame and its two drawing caches.
#include "game/board/BoardCanvas.h"

#include "game/board/BoardBackground.h"
#include "game/board/DrawingUtilities.h"
#include "game/core/TextCase.h"
#include "game/core/Catalogue.h"

#include <algorithm>
#include <iterator>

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

BoardCanvas::BoardCanvas() : BoardCanvas(chapterTheme(0)) { }

BoardCanvas::BoardCanvas(ChapterTheme theme) : m_ch(std::move(theme))
{
    refreshPaints();
}

void BoardCanvas::layout(double width, double height, double ratio)
{
    // Sizing a canvas clears it even to the size it had, and the geometry alone cannot tell.
    m_redraw.surfaceCleared();
    m_geometry.layoutWheel(width, height, ratio);
    if (!m_run)
        return;
    m_geometry.layoutGrid(m_run->width(), m_run->height());
    placeLetters();
}

void BoardCanvas::setRun(PuzzleRun const* run, ChapterTheme const& theme)
{
    m_run = run;
    ++m_runSerial;
    m_ch = theme;
    refreshPaints();
    m_path.clear();
    m_animation.resetForRun();
    layout(m_geometry.width, m_geometry.height, m_geometry.pixelRatio);
}

void BoardCanvas::setTheme(ChapterTheme const& theme)
{
    m_ch = theme;
    refreshPaints();
}

void BoardCanvas::setFace(std::string const& colour)
{
    m_face = colour;
    refreshPaints();
}

void BoardCanvas::placeLetters()
{
    if (m_run)
        m_geometry.placeLetters(m_run->letters().size());
}

bool BoardCanvas::onWheel(int index) const
{
    return m_run && index >= 0 && static_cast<std::size_t>(index) < m_run->letters().size();
}

bool BoardCanvas::swiping() const
{
    return std::any_of(m_path.begin(), m_path.end(), [this](int index) { return onWheel(index); });
}

void BoardCanvas::setPath(std::vector<int> path)
{
    m_path.clear();
    for (int index : path)
        extendPath(index);
}

void BoardCanvas::extendPath(int index)
{
    if (onWheel(index) && std::find(m_path.begin(), m_path.end(), index) == m_path.end())
        m_path.push_back(index);
}

void BoardCanvas::retractPath()
{
    if (!m_path.empty())
        m_path.pop_back();
}

std::string BoardCanvas::word() const
{
    std::string out;
    if (!m_run)
        return out;
    std::string const& letters = m_run->letters();
    for (int index : m_path)
        if (index >= 0 && static_cast<std::size_t>(index) < letters.size())
            out += letters[static_cast<std::size_t>(index)];
    return out;
}

void BoardCanvas::upperWord(std::string& out) const
{
    out.clear();
    if (!m_run)
        return;
    std::string const& letters = m_run->letters();
    for (int index : m_path)
        if (index >= 0 && static_cast<std::size_t>(index) < letters.size())
            out += upperLetter(letters[static_cast<std::size_t>(index)]);
}

void BoardCanvas::wordFound(std::vector<Cell> const& cells, std::string const& colour)
{
    m_animation.wordFound(cells, word(), colour);
    m_okPaint = colour;
}

void BoardCanvas::acknowledge(std::string const& word, double seconds, std::string const& colour)
{
    m_animation.acknowledge(word, seconds, colour);
    m_okPaint = colour;
}

void BoardCanvas::bonus(std::string const& word)
{
    Floater floater;
    std::transform(word.begin(), word.end(), std::back_inserter(floater.text), upperLetter);
    floater.x = m_geometry.wheelX;
    floater.y = m_geometry.previewY;
    floater.tx = m_jar.x;
    floater.ty = m_jar.y;
    m_animation.addFloater(std::move(floater));
}

void BoardCanvas::refreshPaints()
{
    m_accentPaint = m_ch.accent;
    m_facePaint = m_face;
    m_lipPaint = shade(m_ch.accent, -0.1);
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
    if (m_redraw.startFrame(m_comingFrame == m_drawnFrame, still) == Redraw::Nothing)
        return;   // the surface shows exactly this frame already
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
