// Exchange: the server's side of one sync exchange, run inside a store transaction. It settles the
// gem delta exactly once per account, game, device and exchange number, merges the device's state
// into the account's, and answers with the account.
#pragma once

#include "base/Result.h"
#include "server/storage/AccountStore.h"
#include "server/sync/SyncRequest.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace lexorb::server {

struct ExchangeAnswer {
    std::int64_t gems { 0 };
    GameState state;

    bool operator==(ExchangeAnswer const&) const = default;
};

// How much of a request's delta to apply, given the device's last exchange with this game.
//  - A new number (or the first exchange): all of it.
//  - The same number again: the device never saw the answer and is asking again. Its `pend` still
//    holds what was applied then plus anything gained or spent since, so only the difference is
//    applied: a retry never counts twice, and nothing gained meanwhile is lost.
//  - An older number: a device that went back to an older record; nothing is applied. A join is the
//    exception: it always starts at 1, and a device that joins an account again is a new start.
struct DeltaDecision {
    std::int64_t apply { 0 };
    ExchangeMark mark;

    bool operator==(DeltaDecision const&) const = default;
};
DeltaDecision decideDelta(std::optional<ExchangeMark> last, SyncRequest const& request);

// The balance after a change: never below 0, never above 2^53-1 (what JavaScript counts exactly).
std::int64_t changedBalance(std::int64_t balance, std::int64_t change);

// None when the account does not exist and may not be made here: a join names an account that must
// exist, and only a generated id is created by its first exchange (server-issued ids are made by the
// server, never by a device).
Result<std::optional<ExchangeAnswer>> runExchange(AccountTransaction&, SyncRequest const&);

nlohmann::json answerJson(ExchangeAnswer const&);

}
