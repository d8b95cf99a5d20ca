// The C entry points behind globalThis.lexorbMeta.effect.
#include "page/EffectDebugHooks.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <cstdlib>
#include <cstring>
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
    nlohmann::json particles = nlohmann::json::array();
    for (Particle const& p : fx.particles())
        particles.push_back({ { "x", p.x }, { "y", p.y }, { "vx", p.vx }, { "vy", p.vy }, { "r", p.r }, { "k", p.k } });
    nlohmann::json state = {
        { "kind", fx.kind() },
        { "asked", fx.choice().kind },
        { "gold", fx.choice().gold },
        { "particles", std::move(particles) },
        { "sprites", fx.spriteCount() },
        { "W", fx.width() },
        { "H", fx.height() },
        { "reduce", fx.reducedMotion() },
        { "looping", fx.looping() },
    };
    std::string text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Runs the effect with another kind, keeping the palette in force.
EMSCRIPTEN_KEEPALIVE void lexorb_effectSet(char const* kind, int gold)
{
    EffectChoice choice = effects().choice();
    choice.kind = kind ? kind : "";
    choice.gold = gold != 0;
    effects().set(choice);
}

// One frame of the effect at the given time, outside its loop: for timing its work.
EMSCRIPTEN_KEEPALIVE void lexorb_effectFrame(double timeMs)
{
    effects().frame(timeMs);
}

}
