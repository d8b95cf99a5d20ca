// Clock: the present moment on the wall clock. Local calendar rules live with the DayKey helpers,
// which read the device's time zone through the C library (the page's library asks the browser).
#pragma once

#include <chrono>
#include <cstdint>

namespace lexorb {

// Milliseconds since the Unix epoch, as wall clocks and stored records count them.
using Moment = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

constexpr Moment momentFromMs(std::int64_t ms) { return Moment { std::chrono::milliseconds { ms } }; }
constexpr std::int64_t msOf(Moment moment) { return moment.time_since_epoch().count(); }

class Clock {
public:
    virtual ~Clock() = default;
    virtual Moment now() const = 0;
};

class SystemClock final : public Clock {
public:
    Moment now() const override
    {
        return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    }
};

}
