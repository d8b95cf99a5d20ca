// Timers: one-shot delays and repeating ticks on the game thread. Delayed game actions are never
// cancelled: whoever must not act late checks its own state when the callback runs. Only repeating
// timers, which would otherwise run forever, are stopped by their owner.
#pragma once

#include <functional>

namespace lexorb {

// Names one repeating timer; None names no timer, so a field can say "not running".
enum class TimerId : int { None = 0 };

class Timers {
public:
    virtual ~Timers() = default;
    // Runs `callback` once on the game thread, no sooner than `ms` milliseconds from now.
    virtual void after(int ms, std::function<void()> callback) = 0;
    // Runs `callback` on the game thread every `ms` milliseconds (at least 1), the first time `ms`
    // from now, until cancel(). A late tick is not made up for by extra ones. Never returns None.
    [[nodiscard]] virtual TimerId every(int ms, std::function<void()> callback) = 0;
    // Stops a repeating timer; no tick of it runs afterwards, even when called from inside its own
    // callback. Unknown or already cancelled ids, and None, are ignored.
    virtual void cancel(TimerId) = 0;
};

}
