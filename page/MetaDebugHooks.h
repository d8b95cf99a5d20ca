// MetaDebugHooks: the meta layer for the debug console and automation, published as
// globalThis.lexorbMeta in debug mode. `lexorbMeta.debug()` is the layer's debug accessor: the live
// record, the season, its track, the catalogue, the seasons document, the platform kind, the update
// status, `setNow(dayKey)` and `dayKeyOf(ms)`.
#pragma once

#include "meta/LiveMetaLayer.h"

namespace lexorb {

// Call once, after the layer's init(); the layer must live as long as the page.
void publishMetaDebugHooks(LiveMetaLayer&);

}
