// Timers: one-shot delays on the game thread. Delayed game actions are never cancelled: whoever
// must not act late checks its own state when the callback runs.
#pragma once

#include <functional>

namespace lexorb {

class Timers {
public:
    virtual ~Timers() = default;
    // Runs `callback` once on the game thread, no sooner than `ms` milliseconds from now.
    virtual void after(int ms, std::function<void()> callback) = 0;
};

}
