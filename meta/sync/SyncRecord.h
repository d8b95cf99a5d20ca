// SyncRecord: the record's side of one sync exchange, without any transport — the numbers a request
// carries, its JSON, the answer read without trusting it, and the merge of that answer into the
// record. Gems settle by deltas, items and claimed tiers by union, season points by maximum and the
// daily calendar by the later claim day.
#pragma once

#include "base/SyncBounds.h"
#include "meta/json/StoredJson.h"
#include "meta/record/MetaRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorb {

// The bounds the game server keeps an account within. Merged values stay inside them so that the next
// request is never refused for a number an answer brought in.
struct SyncBounds {
    static constexpr std::int64_t maxGems = syncBounds::maxGems;
    static constexpr std::int64_t maxCount = syncBounds::maxCount;
    static constexpr std::int64_t maxDelta = syncBounds::maxDelta;
    static constexpr int maxTierIndex = syncBounds::maxTierIndex;
    static constexpr int maxDailyStep = syncBounds::maxDailyStep;
    static constexpr std::size_t maxSeasons = syncBounds::maxSeasons;
};

struct SyncNumbers {
    std::int64_t delta { 0 };     // gem change the account is asked to apply
    std::int64_t seq { 0 };       // number of this exchange
    std::int64_t settles { 0 };   // how much of `pend` the exchange settles once it succeeds
    std::int64_t att { 0 };       // the how-manieth time this number is sent, from 1
    std::string epoch;            // the run of numbers this one belongs to
    bool join { false };
    bool operator==(SyncNumbers const&) const = default;
};

// `pend` once the record has been synced; the whole balance for its first exchange. The number is
// `seq` + 1 in the record's epoch, sent for the record's `att` + 1-th time. A delta beyond what the
// server takes in one request is sent in part; the merge keeps the rest in `pend` for the next
// exchange.
// A join moves no gems: it sends delta 0 as number 1 of a new epoch (given), which the server takes
// as a new start for this device with that account. What the record owes then goes in an ordinary
// exchange with the account it joined, so a gem is only ever settled with the account it is owed to.
// An exchange settles what it sent, except a record's first: it hands the account the whole balance,
// which holds all of `pend` (and `pend` is the balance for a record that gained every gem it holds),
// so it settles `pend` less what of the balance stays unsent. A record whose `pend` fell short of its
// balance (a damaged or missing `pend`) keeps its gems rather than lose the difference.
SyncNumbers syncNumbers(MetaRecord const&, bool join, std::string joinEpoch = {});

// What one exchange sends: the game, its numbers, the typed key's id when joining, and the whole local
// state (`inv`, `seasons`, `daily`) of the record, which must not change until the text is written.
struct SyncRequest {
    std::string game;
    SyncNumbers numbers;
    std::string joinPlayer;   // empty when not joining
    MetaRecord const* state { nullptr };
};

// The request's JSON text with `player` and `device`: `game`, `delta`, `seq`, `att`, `ep`, `inv`,
// `seasons`, `daily`, `join`, `player`, `device`. Written straight to text: it is sent at every
// exchange. Only what the server takes is written (syncBounds): other item ids and season keys are
// left out, counts clamped, and lists cut at their bounds, so the state never gets the request refused.
std::string syncRequestText(SyncRequest const&, std::string const& player, std::string const& device);

// The parts of an answer the merge uses, already checked: ids are texts, numbers whole and in range.
struct SyncAnswer {
    std::int64_t gems { 0 };
    bool applied { true };   // false: the server took nothing of this request (an older copy, a spent epoch)
    std::vector<std::string> inv;
    std::vector<std::pair<std::string, SeasonProgress>> seasons;
    std::optional<DailyState> daily;   // only a calendar with a real DayKey as `last`
};

// None when the body is not a JSON object or its `gems` is not a whole number within ±2^53: the answer
// cannot say what the account holds, so it counts as no answer. Anything else of the wrong type is
// left out as if absent.
std::optional<SyncAnswer> parseSyncAnswer(std::string_view body);

// Merges an answer into the record (everything but saving): `pend` loses the delta sent, the balance
// becomes the account's plus what changed meanwhile (never below 0), items the catalogue knows are
// added, seasons take maximum and unions, the calendar the later claim day. `synced`, `seq`, `att`
// and `ep` follow. After a join the record owes the account what it had not settled (the whole
// balance for a record never synced). An answer that applied nothing merges only the unions: the
// gems it did not take stay in `pend`.
void mergeSyncAnswer(MetaRecord&, SyncAnswer const&, SyncNumbers sent, std::function<bool(std::string_view)> const& knownItem);

// Tiers a sync answer brought in were claimed on another device, which kept what they paid in coins
// (coins stay with the game that claimed them). They are noted in the season's entry, under a key the
// record keeps as it stands ({"away":{"free":[…],"prem":[…]}}), so that the track can say so.
bool claimedElsewhere(SeasonProgress const&, bool premium, int tier);

// `pend` | number of owned items | JSON of the seasons map | `daily.last`.
std::string recordSig(MetaRecord const&);

}
