// The C entry points behind globalThis.lexorbMeta.effect.
#include "page/EffectDebugHooks.h"

#include "page/HookText.h"

#include <cassert>
#include <emscripten/emscripten.h>

extern "C" {
void lexorb_publishEffectDebugHooks();
}

namespace lexorb {

namespace {

LiveSeasonFx* s_effects = nullptr;

LiveSeasonFx& effects()
{
    assert(s_effects && "effect debug hooks called before publishEffectDebugHooks()");
    return *s_effects;
}

}

void publishEffectDebugHooks(LiveSeasonFx& fx)
{
    s_effects = &fx;
    lexorb_publishEffectDebugHooks();
}

}

using namespace lexorb;

extern "C" {

// A fresh JSON text that the page script frees.
EMSCRIPTEN_KEEPALIVE char* lexorb_effectState()
{
    LiveSeasonFx const& fx = effects();
    nlohmann::ordered_json particles = nlohmann::ordered_json::array();
    for (Particle const& p : fx.particles())
        particles.push_back({ { "x", p.x }, { "y", p.y }, { "vx", p.vx }, { "vy", p.vy }, { "r", p.r }, { "k", p.k } });
    nlohmann::ordered_json state = {
        { "kind", fx.kind() },
        { "asked", fx.choice().kind },
        { "gold", fx.choice().gold },
        { "particles", std::move(particles) },
        { "sprites", fx.spriteCount() },
        { "W", fx.width() },
        { "H", fx.height() },
        { "reduce", fx.reducedMotion() },
        { "looping", fx.looping() },
        { "drawEvery", fx.drawInterval() },
    };
    return scriptOwnedJsonText(state);
}

// Runs the effect with another kind, keeping the palette in force.
EMSCRIPTEN_KEEPALIVE void lexorb_effectSet(char const* kind, int gold)
{
    EffectChoice choice = effects().choice();
    choice.kind = kind ? kind : "";
    choice.gold = gold != 0;
    effects().set(choice);
}

EMSCRIPTEN_KEEPALIVE void lexorb_effectDrawEvery(double ms)
{
    if (ms >= 0)
        effects().setDrawInterval(ms);
}

// One frame of the effect at the given time, outside its loop: for timing its work.
EMSCRIPTEN_KEEPALIVE void lexorb_effectFrame(double timeMs)
{
    effects().frame(timeMs);
}

}
