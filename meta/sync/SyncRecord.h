// SyncRecord: the record's side of one sync exchange, without any transport — the numbers a request
// carries, its JSON, the answer read without trusting it, and the merge of that answer into the
// record. Gems settle by deltas, items and claimed tiers by union, season points by maximum and the
// daily calendar by the later claim day.
#pragma once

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
    static constexpr std::int64_t maxGems = (std::int64_t { 1 } << 53) - 1;
    static constexpr std::int64_t maxCount = 1'000'000'000;   // season points, gifts claimed
    static constexpr std::int64_t maxDelta = 1'000'000'000;   // gems one request may move
    static constexpr int maxTierIndex = 99;
    static constexpr int maxDailyStep = 6;
    static constexpr std::size_t maxSeasons = 256;
};

struct SyncNumbers {
    std::int64_t delta { 0 };     // gem change the account is asked to apply
    std::int64_t seq { 0 };       // number of this exchange
    std::int64_t settles { 0 };   // how much of `pend` the exchange settles once it succeeds
    bool operator==(SyncNumbers const&) const = default;
};

// `pend` once the record has been synced and this is not a join; the whole balance otherwise. The
// number is 1 for a join, else `seq` + 1. A delta beyond what the server takes in one request is sent
// in part; the merge keeps the rest in `pend` for the next exchange.
// An exchange settles what it sent, except a record's first: it hands the account the whole balance,
// which holds all of `pend` (and `pend` is the balance for a record that gained every gem it holds),
// so it settles `pend` less what of the balance stays unsent. A record whose `pend` fell short of its
// balance (a damaged or missing `pend`) keeps its gems rather than lose the difference.
SyncNumbers syncNumbers(MetaRecord const&, bool join);

// What one exchange sends: the game, its numbers, the typed key's id when joining, and the whole local
// state (`inv`, `seasons`, `daily`) of the record, which must not change until the text is written.
struct SyncRequest {
    std::string game;
    SyncNumbers numbers;
    std::string joinPlayer;   // empty when not joining
    MetaRecord const* state { nullptr };
};

// The request's JSON text with `player` and `device`: `game`, `delta`, `seq`, `inv`, `seasons`,
// `daily`, `join`, `player`, `device`. Written straight to text: it is sent at every exchange.
std::string syncRequestText(SyncRequest const&, std::string const& player, std::string const& device);

// The parts of an answer the merge uses, already checked: ids are texts, numbers whole and in range.
struct SyncAnswer {
    std::int64_t gems { 0 };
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
// added, seasons take maximum and unions, the calendar the later claim day. `synced` and `seq` follow.
void mergeSyncAnswer(MetaRecord&, SyncAnswer const&, SyncNumbers sent, std::function<bool(std::string_view)> const& knownItem);

// `pend` | number of owned items | JSON of the seasons map | `daily.last`.
std::string recordSig(MetaRecord const&);

}
