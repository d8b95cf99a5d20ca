// MetaToasts: the meta layer's own toasts, in a column at the top centre above the panel, and its
// full-window notice. At most two toasts show: before one is added the oldest go until fewer than two
// remain. Each fades 2600 ms after it appeared and is gone at 3100 ms. Texts are always plain text.
#pragma once

#include "common/Toasts.h"

#include <string>

namespace lexorb {

inline constexpr ToastColumn metaToastColumn { "meta-toasts", "meta-toast", 2600, 3100 };

class MetaToasts {
public:
    static constexpr char noticeId[] = "meta-notice";

    MetaToasts(UiSurface& surface, Timers& timers)
        : m_surface(surface)
        , m_toasts(surface, timers, metaToastColumn)
    {
    }

    void show(std::string const& text) { m_toasts.show(text); }
    // The notice stays until the program restarts or it is cleared; a later one replaces its text.
    void notice(std::string const& text);
    // Hides the notice, so that the window takes presses again.
    void clearNotice();
    // The ids of the toasts in the page, oldest first.
    std::deque<std::string> const& live() const { return m_toasts.live(); }

private:
    UiSurface& m_surface;
    Toasts m_toasts;
};

}
