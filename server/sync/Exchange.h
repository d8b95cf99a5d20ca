// Exchange: the server's side of one sync exchange, run inside a store transaction. It settles the
// gem delta exactly once per account, game, device and exchange number, merges the device's state
// into the account's, and answers with the account.
#pragma once

#include "base/Result.h"
#include "server/storage/AccountStore.h"
#include "server/sync/SyncRequest.h"

#include <optional>
#include <string>

namespace lexorb::server {

struct ExchangeAnswer {
    std::int64_t gems { 0 };
    GameState state;
    bool applied { true };   // false when nothing of the request's delta was taken

    bool operator==(ExchangeAnswer const&) const = default;
};

// How much of a request's delta to apply, given the device's last exchange with this game. Numbers
// count within an epoch, which the device starts afresh (a new record, a join); a device that sends
// none has the empty one.
//  - The first exchange, or a new epoch: all of it. The epoch it replaces is retired: its copies still
//    on the way are stale.
//  - A retired epoch: nothing.
//  - A new number: all of it.
//  - The same number again with a higher attempt: the device never saw the answer and is asking
//    again. Its `pend` still holds what was applied then plus anything gained or spent since, so only
//    the difference is applied: a retry never counts twice, and nothing gained meanwhile is lost.
//  - The same number with an attempt already taken or passed (a duplicate, or an original that
//    arrives after its retry): nothing.
//  - An older number: a device that went back to an older record; nothing.
// A join from a device that counts attempts moves no gems and leaves the mark as it is: the device
// sends what it owes the account in ordinary exchanges, in the epoch the join began, and a late copy
// of a join can then neither count twice nor retire the epoch the device counts in.
// Devices that do not count attempts send none (attempt 0): for them the same number again is a
// retry, and a join an older number starts again, as they expect.
struct DeltaDecision {
    std::int64_t apply { 0 };
    ExchangeMark mark;
    bool applied { true };

    bool operator==(DeltaDecision const&) const = default;
};
DeltaDecision decideDelta(std::optional<ExchangeMark> last, SyncRequest const& request);

// The balance after a change: never below 0, never above 2^53-1 (what JavaScript counts exactly).
std::int64_t changedBalance(std::int64_t balance, std::int64_t change);

// None when the account does not exist and may not be made here: a join names an account that must
// exist, and only a generated id is created by its first exchange (server-issued ids are made by the
// server, never by a device).
Result<std::optional<ExchangeAnswer>> runExchange(AccountTransaction&, SyncRequest const&);

// The answer's JSON, as the device reads it: {"applied","daily","gems","inv","seasons"} in that order,
// compact, the state's parts as they are stored. Written straight from the state: a full account's
// answer is 30 KB, and building a JSON tree of it first cost a network thread several times as much.
std::string answerText(ExchangeAnswer const&);

}
