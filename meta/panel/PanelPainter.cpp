#include "meta/panel/PanelPainter.h"

#include "meta/pictures/MotifPictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace lexorb {

namespace {

constexpr double maxPixelRatio = 2;
// Pictures of pages not visited yet are painted ahead, a few at a time between frames so that no frame
// waits long on them. They start once the first frames are out, and at three every 32 ms the pages
// a player opens first are ready well before the splash takes its first click at 1.3 s.
constexpr int paintAheadAfterMs = 300;
constexpr int paintAheadEveryMs = 32;
constexpr int paintAheadPerStep = 3;

// Drawn straight into its canvas: a copy from a tile drawn off screen costs more here than the
// drawing itself.
void drawPicture(DrawingContext& context, PanelPicture const& picture, double ratio)
{
    context.scale(ratio, ratio);
    drawSwatch(context, picture.size, picture.size, picture.palette, picture.motif, picture.style);
}

}

PanelPainter::PanelPainter(UiSurface& surface, Timers& timers, ElementCanvases* canvases)
    : m_surface(surface)
    , m_timers(timers)
    , m_canvases(canvases)
{
}

double PanelPainter::pictureRatio() const
{
    double ratio = m_canvases ? m_canvases->devicePixelRatio() : 1;
    return ratio > 0 ? std::min(ratio, maxPixelRatio) : 1;
}

std::string PanelPainter::swatchKey(PanelPicture const& picture, int side)
{
    Palette const& palette = picture.palette;
    return std::to_string(side) + " " + std::string(itemStyleName(picture.style)) + " " + picture.motif + " " + palette.base + " "
        + palette.deep + " " + palette.light + " " + palette.accent;
}

void PanelPainter::paint(PanelPictures& pictures)
{
    for (PanelVariable const& variable : pictures.variables)
        m_surface.setVariable(variable.id, variable.name, variable.value);
    pictures.variables.clear();
    if (!m_canvases)
        return;
    double const ratio = pictureRatio();
    std::erase_if(pictures.pictures, [&](PanelPicture const& picture) {
        int side = static_cast<int>(std::lround(picture.size * ratio));
        std::string key = swatchKey(picture, side);
        if (m_canvases->reuse(picture.id, key))
            return true;
        DrawingContext* context = m_canvases->canvas(picture.id, side, side);
        if (!context)
            return false;
        drawPicture(*context, picture, ratio);
        m_canvases->keep(picture.id, key);
        return true;
    });
}

void PanelPainter::paintAheadLater(AheadPages pages)
{
    if (!m_canvases)
        return;
    m_aheadPages = std::move(pages);
    paintAheadSoon(paintAheadAfterMs);
}

void PanelPainter::paintAheadSoon(int afterMs)
{
    m_timers.after(afterMs, m_guard.bind([this] { paintAhead(); }));
}

void PanelPainter::paintAhead()
{
    if (!m_aheadListed) {
        auto pages = m_aheadPages ? m_aheadPages() : std::nullopt;
        if (!pages)
            return;
        m_aheadListed = true;
        for (std::vector<PanelPicture>& page : *pages) {
            // A page showing one picture twice (a season's scenery and letter set) needs two canvases.
            std::map<std::string, int> shownSoFar;
            for (PanelPicture& picture : page) {
                int copies = ++shownSoFar[swatchKey(picture, picture.size)];
                m_ahead.push_back({ std::move(picture), copies });
            }
        }
        m_aheadNext = 0;
    }
    double ratio = pictureRatio();
    // A picture kept already (painted by a visit, or shown twice) is passed over.
    for (int painted = 0; painted < paintAheadPerStep && m_aheadNext < m_ahead.size(); ++m_aheadNext) {
        auto const& [picture, copies] = m_ahead[m_aheadNext];
        int side = static_cast<int>(std::lround(picture.size * ratio));
        if (DrawingContext* context = m_canvases->spareCanvas(swatchKey(picture, side), side, side, copies)) {
            drawPicture(*context, picture, ratio);
            ++painted;
        }
    }
    if (m_aheadNext < m_ahead.size())
        paintAheadSoon(paintAheadEveryMs);
    else
        m_ahead.clear();
}

}
