// Clock: the present moment on the wall clock. Local calendar rules live with the DayKey helpers,
// which read the device's time zone through platform/LocalTimeZone.h.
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

// The device's own clock. Linked per platform, like the local time zone: platform/native (the C++
// library) and platform/web (the browser's Date: the wasm C library's 32-bit time_t would put the
// page in 1901 from January 2038 on).
class SystemClock final : public Clock {
public:
    Moment now() const override;
};

}
