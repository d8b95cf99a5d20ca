// BoardCanvas: the board's operations — layout, the run and its looks, the swipe path, the word, and
// the animations they start. The frame is in BoardCanvasFrame.cpp.
#include "game/board/BoardCanvas.h"

#include "common/DrawingUtilities.h"
#include "game/core/Catalogue.h"
#include "game/core/TextCase.h"

#include <algorithm>
#include <iterator>

namespace lexorb {

BoardCanvas::BoardCanvas() : BoardCanvas(chapterTheme(0)) { }

// m_ch and m_face are set by the time the body runs, and the paints made from them must exist
// before the first frame.
BoardCanvas::BoardCanvas(ChapterTheme theme) : m_ch(std::move(theme))
{
    refreshPaints();
}

void BoardCanvas::layout(double width, double height, double ratio)
{
    // Sizing a canvas clears it even to the size it had, and the geometry alone cannot tell.
    m_redraw.surfaceCleared();
    // Without a run only the wheel is laid out. setRun comes back here with the stored size to
    // place the grid and letters.
    m_geometry.layoutWheel(width, height, ratio);
    if (!m_run)
        return;
    m_geometry.layoutGrid(m_run->width(), m_run->height());
    placeLetters();
}

void BoardCanvas::setRun(PuzzleRun const* run, ChapterTheme const& theme)
{
    m_run = run;
    // Counted even when the pointer is the same, so the frame key tells a new run from an earlier
    // one at the same address.
    ++m_runSerial;
    m_ch = theme;
    refreshPaints();
    // The indexes point into the old run's letters.
    m_path.clear();
    m_animation.resetForRun();
    // The size is unchanged, but this also marks the surface as cleared, so the new run's first
    // frame is drawn in full.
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

// False for every index while there is no run, so no path can grow then.
bool BoardCanvas::onWheel(int index) const
{
    return m_run && index >= 0 && static_cast<std::size_t>(index) < m_run->letters().size();
}

bool BoardCanvas::swiping() const
{
    // Indexes are checked against the letters when added and again here, so one that no longer
    // fits does not count as spelling. word() and upperWord() skip such indexes too, so all three
    // agree.
    return std::any_of(m_path.begin(), m_path.end(), [this](int index) { return onWheel(index); });
}

void BoardCanvas::setPath(std::vector<int> path)
{
    // The parameter is a copy, so clearing first does no harm even if the caller passes path()
    // itself. Going through extendPath drops repeats and strangers: with five letters, {2, 2, 7,
    // 0} becomes {2, 0}.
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

// Writes into the caller's string to reuse its storage, since the bubble asks for this every time
// it is prepared.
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
    // The word is read from the path here, so call this before the path is cleared, or the
    // acknowledgement has no text. The bubble draws with m_okPaint, which must follow each change
    // of colour.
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
    // Start and target are copied now: a later setJar or layout does not bend a flight already
    // under way.
    floater.x = m_geometry.wheelX;
    floater.y = m_geometry.previewY;
    floater.tx = m_jar.x;
    floater.ty = m_jar.y;
    m_animation.addFloater(std::move(floater));
}

// Needed after every change of m_ch or m_face, as drawing uses these kept paints and not the
// colours themselves.
void BoardCanvas::refreshPaints()
{
    m_accentPaint = m_ch.accent;
    m_facePaint = m_face;
    m_lipPaint = shade(m_ch.accent, -0.1);
}

Rect BoardCanvas::gridArea() const
{
    if (!m_run)
        return {};
    return { double(m_geometry.gridX), double(m_geometry.gridY), double(m_run->width() * m_geometry.cellSize),
        double(m_run->height() * m_geometry.cellSize) };
}

Rect BoardCanvas::wheelArea() const
{
    double const radius = m_geometry.wheelRadius;
    return { m_geometry.wheelX - radius, m_geometry.wheelY - radius, 2 * radius, 2 * radius };
}

}
