// StoredStateReader: an account's stored game state (the `inv`, `seasons` and `daily` columns) read
// straight into a GameState, without a JSON tree, when the texts are in the one form the server
// writes (StoredStateWriter.h); any other text goes the full way through gameStateFromColumns.
#pragma once

#include "base/Result.h"
#include "server/sync/GameState.h"

#include <optional>
#include <string_view>

namespace lexorb::server {

// The state the three texts hold, or why there is none. For every text, whatever it holds, the outcome
// (the state, or the error) is exactly what gameStateFromColumns gives: texts in the written form and
// within every bound are read directly, and everything else (white space, keys in another order,
// escapes, numbers written otherwise, a field missing or added, a bound broken, a column edited by
// hand or damaged) is read by gameStateFromColumns itself.
Result<GameState> readStoredState(std::string_view inv, std::string_view seasons, std::string_view daily);

// The direct reading alone: the state when all three texts are exactly in the written form and within
// every bound, none otherwise. Where it gives a state, gameStateFromColumns gives the same one.
std::optional<GameState> readWrittenState(std::string_view inv, std::string_view seasons, std::string_view daily);

}
