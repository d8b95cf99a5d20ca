// The local offset from the C library. time_t is 64 bits wide on every system this build targets, so
// localtime_r covers the whole calendar the game uses.
#include "platform/LocalTimeZone.h"

#include <chrono>
#include <ctime>

namespace lexorb {

static_assert(sizeof(std::time_t) >= 8, "a 32-bit time_t ends in 2038");

std::int64_t localOffsetMs(Moment moment)
{
    auto seconds = std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (!localtime_r(&time, &local))
        return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

}
