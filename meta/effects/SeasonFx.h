// SeasonFx: the ambient effect that drifts over the screen — snow, petals, bats and the rest. The
// meta layer chooses what runs (EffectChoice); the overlay draws it.
#pragma once

#include "game/ports/Palette.h"

#include <string>

namespace lexorb {

struct EffectChoice {
    static constexpr char none[] = "none";

    std::string kind { none };   // the particle kind; "none" stops the effect
    Palette palette;
    bool gold { false };         // the gold colours instead of the palette's light and accent
    bool operator==(EffectChoice const&) const = default;
};

class SeasonFx {
public:
    virtual ~SeasonFx() = default;
    // Stops what runs and starts the chosen effect from scratch, or only stops for kind "none".
    virtual void set(EffectChoice const&) = 0;
};

}
