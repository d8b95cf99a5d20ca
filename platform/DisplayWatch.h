// DisplayWatch: what the system says about showing motion — whether the page can be seen at all, and
// whether the player asked for reduced motion — with notices when the window's size changes or the
// page becomes visible again. Any number of parts of the game may listen; the game's own input
// (GameInput) is told separately.
#pragma once

#include <functional>

namespace lexorb {

class DisplayWatch {
public:
    virtual ~DisplayWatch() = default;

    // True while the page cannot be seen: another tab in front, the window minimised.
    virtual bool pageHidden() const = 0;
    // The system's reduced-motion preference at the moment of the call.
    virtual bool prefersReducedMotion() const = 0;
    // Each listener runs after every change of the window's inner size (read it from the GameWindow)
    // and as long as the watch lives; listeners are never removed, so wrap them in a LifetimeGuard.
    virtual void onResize(std::function<void()> listener) = 0;
    // Each listener runs whenever the page becomes visible after having been hidden.
    virtual void onVisible(std::function<void()> listener) = 0;
    // Each listener runs whenever the page is hidden, and when it is about to be unloaded: the last
    // moment for a request sent with keep-alive.
    virtual void onHidden(std::function<void()> listener) = 0;
};

}
