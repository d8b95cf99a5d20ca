// RewardTrack: the ten tiers of a season's track — the points that reach each tier, scaled to the
// season's length so that a short event can be finished too, and the free and premium rewards.
#pragma once

#include "game/ports/CosmeticItem.h"
#include "meta/record/Reward.h"
#include "meta/seasons/SeasonCalendar.h"

#include <vector>

namespace lexorb {

inline constexpr int trackTiers = 10;

// Whole numbers with halves going up (2.5 becomes 3), as points and gem amounts are rounded.
std::int64_t roundHalfUp(double);

// Coin rewards are paid in coins when the host names its coins (`coinName` not empty), otherwise as a
// tenth of the amount in gems.
std::vector<RewardTier> buildTrack(ActiveSeason const&, std::vector<SlotDef> const& slots, std::string const& coinName);

}
