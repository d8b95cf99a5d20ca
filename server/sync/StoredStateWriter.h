// StoredStateWriter: the stored texts of a game state (the `inv`, `seasons` and `daily` columns)
// written straight from it, byte for byte what dump() of invToJson, seasonsToJson and dailyToJson
// gives: records already stored, other server processes on the same database and StoredStateReader
// all read that form.
#pragma once

#include "server/sync/GameState.h"

#include <string>

namespace lexorb::server {

std::string storedInvText(GameState const&);
std::string storedSeasonsText(GameState const&);
std::string storedDailyText(GameState const&);

}
