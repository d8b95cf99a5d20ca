// EffectDebugHooks: the season effect for automation and benchmarks, published in debug mode as
// globalThis.lexorbMeta.effect: `state()` (kind, particles, sprites, surface size, reduced motion,
// whether its frame loop runs), `set(kind, gold)` with the palette in force, and `timeFrames(batches,
// perBatch)`, the effect's own frame work timed in the page.
#pragma once

#include "meta/effects/LiveSeasonFx.h"

namespace lexorb {

// Call once, after publishMetaDebugHooks(); the effect must live as long as the page.
void publishEffectDebugHooks(LiveSeasonFx&);

}
