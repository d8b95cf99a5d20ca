// GameState: what an account holds for one game (owned items, season progress, the daily gift
// calendar), as the sync exchange sends and answers it, and how two of them merge.
#pragma once

#include "base/Result.h"
#include "base/SyncBounds.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb::server {

struct SeasonProgress {
    std::int64_t pts { 0 };
    std::vector<int> free;   // claimed tier indexes, in claim order, never twice
    std::vector<int> prem;

    bool operator==(SeasonProgress const&) const = default;
};

struct DailyState {
    std::string last;   // DayKey of the last gift claimed; empty means never
    int step { 0 };
    std::int64_t total { 0 };

    bool operator==(DailyState const&) const = default;
};

struct GameState {
    std::vector<std::string> inv;   // in the order gained, never twice
    std::map<std::string, SeasonProgress> seasons;
    DailyState daily;

    bool operator==(GameState const&) const = default;
};

// Bounds of a valid state. A real record stays far inside them; they exist so that a request can
// neither bloat an account nor carry a number the page's JavaScript cannot hold exactly.
// The page judges what it sends by the same bounds (base/SyncBounds.h), so a state it keeps is never refused.
struct GameStateLimits {
    static constexpr std::size_t maxItems = syncBounds::maxItems;
    static constexpr std::size_t maxItemIdLength = syncBounds::maxItemIdLength;
    static constexpr std::size_t maxSeasons = syncBounds::maxSeasons;
    static constexpr int maxTierIndex = syncBounds::maxTierIndex;
    static constexpr std::int64_t maxCount = syncBounds::maxCount;   // points and gifts claimed
};

// Items and claimed tiers by union (new ones appended in the order sent), points by maximum, the
// calendar by the later claim day. Merging the same state twice changes nothing the second time.
// True when the account took anything of `sent`: exactly when it no longer equals what it was.
bool mergeInto(GameState& account, GameState const& sent);

// Reads the `inv`, `seasons` and `daily` fields of an object; each may be absent (empty). Any field
// of the wrong type, off its pattern or out of bounds is an error naming it.
Result<GameState> gameStateFromJson(nlohmann::json const& object);

nlohmann::json invToJson(GameState const&);
nlohmann::json seasonsToJson(GameState const&);
nlohmann::json dailyToJson(GameState const&);

// The pieces one at a time, for storage that keeps them in separate columns.
Result<std::vector<std::string>> invFromJson(nlohmann::json const& value);
Result<std::map<std::string, SeasonProgress>> seasonsFromJson(nlohmann::json const& value);
Result<DailyState> dailyFromJson(nlohmann::json const& value);

// A state kept as the three columns' JSON texts, read with the same checks as a request: the server
// wrote them, but a column edited by hand must not take the server down. The whole way through a JSON
// tree; the stores read by readStoredState (StoredStateReader.h), which comes here for any text not
// in the written form and gives the same outcome for every text.
Result<GameState> gameStateFromColumns(std::string_view inv, std::string_view seasons, std::string_view daily);

}
