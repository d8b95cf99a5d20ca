// Toasts: short messages that leave by themselves. The game's and the meta layer's share one stack,
// so they show in the order they were raised and at most two at once: a third pushes the oldest out
// at once, whichever side raised it. Their texts are always plain text. The two kinds differ only in
// the element they go into, their look and how long they stay; where in the window they show is the
// page's choice (it keeps them off what the player needs on the screen below).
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

    // `column` is the kind `show` makes when it is not told another.
    Toasts(UiSurface&, Timers&, ToastColumn column = gameToastColumn);

    void show(std::string const& text) { show(text, m_column); }
    void show(std::string const& text, ToastColumn const& kind);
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
