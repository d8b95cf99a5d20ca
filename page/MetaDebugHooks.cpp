// The C entry points behind globalThis.lexorbMeta. Reads answer with a fresh JSON text that the caller
// frees; calls say whether they took effect.
#include "page/MetaDebugHooks.h"

#include "common/DayKey.h"
#include "meta/MetaJson.h"
#include "page/HookText.h"

#include <cassert>
#include <cmath>
#include <emscripten/emscripten.h>

extern "C" {
void lexorb_publishMetaDebugHooks();
}

namespace lexorb {

namespace {

LiveMetaLayer* s_layer = nullptr;

LiveMetaLayer& layer()
{
    assert(s_layer && "meta debug hooks called before publishMetaDebugHooks()");
    return *s_layer;
}

}

void publishMetaDebugHooks(LiveMetaLayer& metaLayer)
{
    s_layer = &metaLayer;
    lexorb_publishMetaDebugHooks();
}

}

using namespace lexorb;

extern "C" {

// One field of the debug accessor by name (see metaDebugFields); null for any other.
EMSCRIPTEN_KEEPALIVE char* lexorb_metaDebugField(char const* name)
{
    return scriptOwnedJsonText(metaDebugField(layer(), name ? name : ""));
}

EMSCRIPTEN_KEEPALIVE int lexorb_metaSetNow(char const* dayKey)
{
    return layer().setNow(dayKey ? dayKey : "");
}

EMSCRIPTEN_KEEPALIVE char* lexorb_metaDayKeyOf(double ms)
{
    // Dates reach ±8.64e15 ms; anything beyond is no moment at all.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15)
        return scriptOwnedJsonText(nullptr);
    return scriptOwnedJsonText(dayKeyOf(momentFromMs(static_cast<std::int64_t>(std::floor(ms)))));
}

EMSCRIPTEN_KEEPALIVE void lexorb_metaPoints(int amount)
{
    layer().points(amount);
}

}
