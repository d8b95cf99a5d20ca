// LocalTimeZone: the device's time zone as the calendar helpers need it — its offset from UTC at a
// given moment, daylight saving included. Linked per platform: platform/native (the C library) and
// platform/web (the browser's Date), both exact for any moment from 1970 to the year 9999.
#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace lexorb {

// Local time minus UTC at the moment, in milliseconds (east of Greenwich is positive).
std::int64_t localOffsetMs(Moment);

}
