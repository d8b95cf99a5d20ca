// The present moment from the browser's Date, which counts milliseconds in a double: the wasm C
// library's clock goes through a 32-bit time_t and wraps to 1901 on 19 January 2038.
#include "platform/Clock.h"

#include <cmath>
#include <emscripten/emscripten.h>

namespace {

EM_JS(double, lexorb_dateNow, (), {
    return Date.now();
});

}

namespace lexorb {

Moment SystemClock::now() const
{
    return momentFromMs(static_cast<std::int64_t>(std::floor(lexorb_dateNow())));
}

}
