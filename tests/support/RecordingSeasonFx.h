// RecordingSeasonFx: the effect overlay as a list of what it was asked to show.
#pragma once

#include "meta/effects/SeasonFx.h"

#include <vector>

namespace lexorb::testing {

class RecordingSeasonFx final : public SeasonFx {
public:
    void set(EffectChoice const& choice) override { shown.push_back(choice); }
    EffectChoice const& last() const { return shown.back(); }

    std::vector<EffectChoice> shown;
};

}
