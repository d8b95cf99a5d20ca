// Toasts: short messages near the top that leave by themselves. At most two show; a third pushes
// the oldest out at once. Their texts are always plain text.
#pragma once

#include "platform/LifetimeGuard.h"
#include "platform/Timers.h"
#include "platform/UiSurface.h"

#include <deque>
#include <memory>
#include <string>

namespace lexorb {

class Toasts {
public:
    static constexpr char layerId[] = "toasts";
    static constexpr int most = 2;
    static constexpr int leaveAfterMs = 1800;    // it starts to fade and sink
    static constexpr int removeAfterMs = 2300;   // the fade (0.4 s) is over

    Toasts(UiSurface&, Timers&);

    void show(std::string const& text);
    // The ids of the toasts in the page, oldest first.
    std::deque<std::string> const& live() const { return m_live; }

private:
    void removeToast(std::string const& id);

    UiSurface& m_surface;
    Timers& m_timers;
    std::deque<std::string> m_live;
    int m_made { 0 };
    // The timers of toasts still showing when the toasts are gone find nobody home.
    LifetimeGuard m_guard;
};

}
