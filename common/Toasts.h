// Toasts: short messages near the top that leave by themselves. At most two show; a third pushes
// the oldest out at once. Their texts are always plain text. The game has one column of them and the
// meta layer another, which differ only in where they go, their look and how long they stay.
#pragma once

#include "base/LifetimeGuard.h"
#include "platform/Timers.h"
#include "platform/UiSurface.h"

#include <deque>
#include <memory>
#include <string>

namespace lexorb {

struct ToastColumn {
    char const* layerId;     // the element the toasts go into
    char const* className;   // each toast's class; its id is "<className>-<n>"
    int leaveAfterMs;        // it starts to fade and sink
    int removeAfterMs;       // the fade (0.4 s) is over
};

inline constexpr ToastColumn gameToastColumn { "toasts", "toast", 1800, 2300 };

class Toasts {
public:
    static constexpr int most = 2;

    Toasts(UiSurface&, Timers&, ToastColumn column = gameToastColumn);

    void show(std::string const& text);
    // The ids of the toasts in the page, oldest first.
    std::deque<std::string> const& live() const { return m_live; }

private:
    void removeToast(std::string const& id);

    UiSurface& m_surface;
    Timers& m_timers;
    ToastColumn m_column;
    std::deque<std::string> m_live;
    int m_made { 0 };
    // The timers of toasts still showing when the toasts are gone find nobody home.
    LifetimeGuard m_guard;
};

}
