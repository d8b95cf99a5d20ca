// PanelPainter: paints what built pages of the meta layer leave to paint (PanelPictures) into their
// canvases, keeping each painted canvas under what it shows so that a rebuilt page finds it again,
// and paints ahead, between frames, the pictures of pages not visited yet.
#pragma once

#include "base/LifetimeGuard.h"
#include "meta/panel/PanelPictures.h"
#include "platform/ElementCanvases.h"
#include "platform/Timers.h"
#include "platform/UiSurface.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

class PanelPainter {
public:
    // The pictures of the pages to paint ahead, page by page, in the order a player is likeliest to
    // open them; none when there is nothing to build pages from yet, which ends the painting ahead.
    using AheadPages = std::function<std::optional<std::vector<std::vector<PanelPicture>>>()>;

    // Without canvases the pictures stay blank (the variables are still set). The references must
    // outlive the painter.
    PanelPainter(UiSurface&, Timers&, ElementCanvases*);

    // Sets the variables and paints the pictures of `pictures`, removing what it has done: a picture
    // whose canvas is not in the page yet stays for the next call.
    void paint(PanelPictures& pictures);
    // Starts painting ahead once the first frames are out; `pages` is asked once, at the first step.
    // Does nothing without canvases.
    void paintAheadLater(AheadPages pages);

    // What a picture at `side` device pixels looks like, as a key: equal keys, equal pictures. Pages
    // are rebuilt after every action and the same looks come back (a season's scenery and letter set
    // share theirs), so painted canvases are kept under it.
    static std::string swatchKey(PanelPicture const&, int side);

private:
    // The display's pixel ratio for pictures: at most 2, and 1 where the platform reports none.
    double pictureRatio() const;
    // Paints a few pictures ahead into spare canvases kept under their keys, and comes back for the
    // next few until all are painted: a page's first visit then finds its pictures painted, as a
    // later visit does.
    void paintAhead();
    void paintAheadSoon(int afterMs);

    UiSurface& m_surface;
    Timers& m_timers;
    ElementCanvases* m_canvases { nullptr };
    AheadPages m_aheadPages;
    struct AheadPicture {
        PanelPicture picture;
        int copies { 1 };   // how many times its page shows it, up to this one
    };
    std::vector<AheadPicture> m_ahead;   // the pictures to paint ahead, listed at its first step
    std::size_t m_aheadNext { 0 };
    bool m_aheadListed { false };
    // Timers are never cancelled: the painter's callbacks check that it still lives.
    LifetimeGuard m_guard;
};

}
