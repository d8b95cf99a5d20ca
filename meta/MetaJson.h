// The meta layer's state as plain JSON, in the shapes the stored and served records use: what the
// debug accessor hands to the page's console and automation.
#pragma once

#include "meta/LiveMetaLayer.h"
#include "meta/json/StoredJson.h"

namespace lexorb {

OrderedJson rewardJson(Reward const&);                    // {"gems": 20}, {"coins": 200} or {"item": "winter-scene"}
OrderedJson trackJson(std::vector<RewardTier> const&);    // [{"pts": 10, "free": {...}, "premium": {...} or null}, ...]
OrderedJson itemJson(CosmeticItem const&);
OrderedJson catalogueJson(std::vector<CosmeticItem> const&);
OrderedJson activeSeasonJson(std::optional<ActiveSeason> const&);   // the season's fields plus key, start, end, days, daysLeft; or null

// The state the debug accessor shows: `store` is the live record, `seasons` the document in use,
// `sync` the exchange's state ({"syncing", "dirty"}), so automation can tell when one has ended.
inline constexpr std::string_view metaDebugFields[] = { "store", "season", "track", "catalogue", "seasons", "platform", "updateStatus", "sync" };
// One of those fields; null for any other name.
OrderedJson metaDebugField(LiveMetaLayer const&, std::string_view name);
// All of them, in that order.
OrderedJson metaDebugJson(LiveMetaLayer const&);

}
