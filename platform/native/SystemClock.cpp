// The present moment from the C++ library, whose system clock counts in 64 bits on every system this
// build targets.
#include "platform/Clock.h"

namespace lexorb {

Moment SystemClock::now() const
{
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

}
