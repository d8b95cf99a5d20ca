// The local offset from the browser's Date, which counts in doubles: the wasm C library's time_t is
// 32 bits wide and would end the calendar in 2038.
#include "platform/LocalTimeZone.h"

#include <cmath>
#include <emscripten/emscripten.h>

namespace {

// Minutes, as Date reports them, with the sign turned: Date counts west of Greenwich as positive.
EM_JS(double, lexorb_localOffsetMinutes, (double ms), {
    var minutes = new Date(ms).getTimezoneOffset();
    return isFinite(minutes) ? -minutes : 0;
});

}

namespace lexorb {

std::int64_t localOffsetMs(Moment moment)
{
    double minutes = lexorb_localOffsetMinutes(static_cast<double>(msOf(moment)));
    return static_cast<std::int64_t>(std::llround(minutes * 60'000));
}

}
