// FrameScheduler: one callback per display frame, on the game thread.
#pragma once

#include <functional>

namespace lexorb {

class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;
    // Milliseconds on the monotonic clock that frame times are given in.
    virtual double now() const = 0;
    // Calls `callback` with the frame's time before the next display frame; once per request.
    virtual void requestFrame(std::function<void(double frameTimeMs)> callback) = 0;
};

}
