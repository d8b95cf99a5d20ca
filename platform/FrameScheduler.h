// FrameScheduler: one callback per display frame, on the game thread.
#pragma once

#include <functional>

namespace lexorb {

// Names one pending frame request, for cancelFrame.
enum class FrameRequestId : int { None = 0 };

class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;
    // Milliseconds on the monotonic clock that frame times are given in.
    virtual double now() const = 0;
    // Calls `callback` with the frame's time before the next display frame; once per request.
    virtual FrameRequestId requestFrame(std::function<void(double frameTimeMs)> callback) = 0;
    // The request's callback will not run. A request that has already run, or was cancelled, or None,
    // is ignored, so a callback may cancel its own (spent) request.
    virtual void cancelFrame(FrameRequestId) = 0;
};

}
