// MetaToasts: the meta layer's own toasts, in a column at the top centre above the panel, and its
// full-window notice. At most two toasts show: before one is added the oldest go until fewer than two
// remain. Each fades 2600 ms after it appeared and is gone at 3100 ms. Texts are always plain text.
#pragma once

#include "platform/LifetimeGuard.h"
#include "platform/Timers.h"
#include "platform/UiSurface.h"

#include <deque>
#include <string>

namespace lexorb {

class MetaToasts {
public:
    static constexpr char layerId[] = "meta-toasts";
    static constexpr char noticeId[] = "meta-notice";
    static constexpr int most = 2;
    static constexpr int leaveAfterMs = 2600;
    static constexpr int removeAfterMs = 3100;

    MetaToasts(UiSurface&, Timers&);

    void show(std::string const& text);
    // The notice stays until the program restarts; a later one replaces its text.
    void notice(std::string const& text);
    // The ids of the toasts in the page, oldest first.
    std::deque<std::string> const& live() const { return m_live; }

private:
    void removeToast(std::string const& id);

    UiSurface& m_surface;
    Timers& m_timers;
    std::deque<std::string> m_live;
    int m_made { 0 };
    LifetimeGuard m_guard;
};

}
