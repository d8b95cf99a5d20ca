// Which ambient effect runs: the one the player chose in the effect slot when it is still theirs and
// still known, otherwise the current season's.
#pragma once

#include "game/ports/CosmeticItem.h"
#include "meta/effects/SeasonFx.h"
#include "meta/record/MetaRecord.h"
#include "meta/seasons/SeasonCalendar.h"

#include <optional>
#include <vector>

namespace lexorb {

inline constexpr char effectModeAuto[] = "auto";
inline constexpr char effectModeOff[] = "off";

// "off" stops the effect. An owned item of the catalogue shows its season's particles and colours
// (gold for deluxe items), or the supporter sparkle. Anything else, "auto" included, shows the running
// season's effect without gold, or none when no season runs.
EffectChoice chooseEffect(MetaRecord const&, std::vector<CosmeticItem> const& catalogue, SeasonsFile const&,
    std::optional<ActiveSeason> const&);

}
