// Reading, writing and merging a game's state in an account; see GameState.h.
#include "server/sync/GameState.h"

#include "server/sync/JsonFields.h"
#include "server/sync/TextIndex.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <unordered_set>

namespace lexorb::server {

namespace {

using Json = nlohmann::json;
using Limits = GameStateLimits;

bool isSeasonKey(std::string_view key) { return syncBounds::isSeasonKey(key); }

// True when anything was appended.
template<typename T>
bool appendMissing(std::vector<T>& into, std::vector<T> const& from, std::size_t limit)
{
    // Entries are only ever appended, so comparing the size at the end with this one is enough to
    // tell whether anything was added.
    std::size_t before = into.size();
    // Long lists (a full inventory) are looked up in a set: scanning one for each entry of the other
    // would cost more than all the rest of an exchange.
    if (into.size() * from.size() > 4096) {
        // Reached when the product of the sizes passes 4096: lists of 100 and 40 entries (4000)
        // are still scanned, 100 and 41 (4100) are looked up. Tier lists can get here too, as they
        // hold up to 100 entries each.
        if constexpr (std::is_same_v<T, std::string>) {
            TextIndex<std::vector<std::string>> have(into, into.size() + from.size());
            for (std::size_t i = 0; i < into.size(); ++i)
                (void)have.add(into[i], i);
            // The limit is tested before `add`, so the index only takes values that are then
            // pushed. `into.size()` is the position the value is about to get, so `add` has to run
            // before `push_back`.
            for (std::string const& value : from)
                if (into.size() < limit && have.add(value, into.size()))
                    into.push_back(value);
        } else {
            std::unordered_set<T> have(into.begin(), into.end());
            for (T const& value : from)
                if (into.size() < limit && have.insert(value).second)
                    into.push_back(value);
        }
        return into.size() != before;
    }
    // The scan also covers what this loop has just appended, so a repeat within `from` goes in
    // once: {3, 5} with {5, 7, 7} becomes {3, 5, 7}.
    for (T const& value : from)
        if (into.size() < limit && std::find(into.begin(), into.end(), value) == into.end())
            into.push_back(value);
    return into.size() != before;
}

// Repeats are dropped rather than refused, and the first one keeps its place: [3, 0, 3] gives {3,
// 0}. `field` is the prefix that tells the caller which list was wrong.
Result<std::vector<int>> tierList(Json const& value, std::string const& field)
{
    // The size is judged before repeats are dropped, so 101 entries are refused even if they name
    // a single tier. This also bounds the scan below.
    if (!value.is_array() || value.size() > static_cast<std::size_t>(Limits::maxTierIndex) + 1)
        return Error { field + ": must be a list of at most 100 tier indexes" };
    std::vector<int> tiers;
    for (Json const& entry : value) {
        auto tier = wholeNumberIn(entry, 0, Limits::maxTierIndex);
        if (!tier)
            return Error { field + ": tier indexes are integers from 0 to 99" };
        if (std::find(tiers.begin(), tiers.end(), *tier) == tiers.end())
            tiers.push_back(static_cast<int>(*tier));
    }
    return tiers;
}

}

// The account keeps the same bounds as one request, so that many requests cannot grow it past them:
// beyond them new items and seasons are dropped (a real game's catalogue is far smaller).
bool mergeInto(GameState& account, GameState const& sent)
{
    // The account's own entries keep their places and new ones follow, so the order of the result
    // depends on which state is the account, though below the limits the set of items does not.
    bool changed = appendMissing(account.inv, sent.inv, Limits::maxItems);
    for (auto const& [key, progress] : sent.seasons) {
        auto kept = account.seasons.find(key);
        if (kept == account.seasons.end()) {
            // Skips this season only: one sent later may already be in the account and must still
            // be merged, so leaving the loop here would lose its progress.
            if (account.seasons.size() >= Limits::maxSeasons)
                continue;
            // A new season starts empty and is filled by the same steps as a known one. It counts
            // as a change even when nothing was sent in it, because the account now holds one more
            // key.
            kept = account.seasons.emplace(key, SeasonProgress {}).first;
            changed = true;
        }
        // Points never go down: 120 kept against 90 sent stays 120.
        if (progress.pts > kept->second.pts) {
            kept->second.pts = progress.pts;
            changed = true;
        }
        // `|=` runs the append whatever `changed` already is. Written as `changed ||
        // appendMissing(...)`, the tiers would be skipped as soon as anything earlier had changed.
        changed |= appendMissing(kept->second.free, progress.free, Limits::maxTierIndex + 1);
        changed |= appendMissing(kept->second.prem, progress.prem, Limits::maxTierIndex + 1);
    }
    // Day keys compare as text in calendar order; an empty one (never claimed) is earliest.
    if (!sent.daily.last.empty() && sent.daily.last > account.daily.last) {
        // Day, step and total are taken together from the later side, never mixed. With 2026-01-31
        // kept and 2026-02-01 sent, all three come from the sent state; on the same day the
        // account keeps its own.
        account.daily = sent.daily;
        changed = true;
    }
    return changed;
}

Result<std::vector<std::string>> invFromJson(Json const& value)
{
    if (!value.is_array() || value.size() > Limits::maxItems)
        return Error { "inv: must be a list of at most 512 item ids" };
    std::vector<std::string> items;
    items.reserve(value.size());
    std::unordered_set<std::string_view> seen;   // as in appendMissing: no quadratic scan of a long list
    for (Json const& entry : value) {
        // The type test has to come first, because `get_ref` throws on a value that is not a
        // string. The views put in `seen` point into the strings of `value`, which outlives them.
        if (!entry.is_string() || !syncBounds::isItemId(entry.get_ref<std::string const&>()))
            return Error { "inv: item ids are 1 to 64 characters of a-z, 0-9 and -" };
        std::string const& id = entry.get_ref<std::string const&>();
        if (seen.insert(id).second)
            items.push_back(id);
    }
    return items;
}

Result<std::map<std::string, SeasonProgress>> seasonsFromJson(Json const& value)
{
    if (!value.is_object() || value.size() > Limits::maxSeasons)
        return Error { "seasons: must be an object of at most 256 seasons" };
    std::map<std::string, SeasonProgress> seasons;
    for (auto const& [key, entry] : value.items()) {
        if (!isSeasonKey(key))
            return Error { "seasons: keys are a season id and a year, like winter-2026" };
        if (!entry.is_object())
            return Error { "seasons: each season is an object with pts, free and prem" };
        // Each member may be missing and then keeps its default, 0 points or an empty list.
        // Members with other names are ignored.
        SeasonProgress progress;
        if (auto pts = entry.find("pts"); pts != entry.end()) {
            auto points = wholeNumberIn(*pts, 0, Limits::maxCount);
            if (!points)
                return Error { "seasons: pts is an integer from 0 to 1000000000" };
            progress.pts = *points;
        }
        // Both lists go through one check, and the pointer says which list of `progress` receives
        // the result. A bad one is reported with its name, as in "seasons: free: must be a
        // list...".
        for (auto [name, list] : { std::pair { "free", &progress.free }, std::pair { "prem", &progress.prem } }) {
            auto member = entry.find(name);
            if (member == entry.end())
                continue;
            auto tiers = tierList(*member, std::string("seasons: ") + name);
            if (!tiers)
                return tiers.error();
            *list = std::move(tiers).value();
        }
        seasons.emplace(key, std::move(progress));
    }
    return seasons;
}

Result<DailyState> dailyFromJson(Json const& value)
{
    if (!value.is_object())
        return Error { "daily: must be an object with last, step and total" };
    DailyState daily;
    if (auto last = value.find("last"); last != value.end()) {
        // An empty text is accepted because it stands for a calendar never claimed, which is also
        // what a missing `last` gives.
        if (!last->is_string() || !(last->get_ref<std::string const&>().empty() || isDayKey(last->get_ref<std::string const&>())))
            return Error { "daily: last is empty or a date YYYY-MM-DD" };
        daily.last = last->get<std::string>();
    }
    if (auto step = value.find("step"); step != value.end()) {
        auto number = wholeNumberIn(*step, 0, 6);
        if (!number)
            return Error { "daily: step is an integer from 0 to 6" };
        daily.step = static_cast<int>(*number);
    }
    if (auto total = value.find("total"); total != value.end()) {
        auto number = wholeNumberIn(*total, 0, Limits::maxCount);
        if (!number)
            return Error { "daily: total is an integer from 0 to 1000000000" };
        daily.total = *number;
    }
    return daily;
}

Result<GameState> gameStateFromJson(Json const& object)
{
    // Fields other than these three are ignored, so a whole request can be passed in. `find` on a
    // value that is not an object finds nothing, which would give an empty state and no error: the
    // caller checks the type first.
    GameState state;
    if (auto inv = object.find("inv"); inv != object.end()) {
        auto items = invFromJson(*inv);
        if (!items)
            return items.error();
        state.inv = std::move(items).value();
    }
    if (auto seasons = object.find("seasons"); seasons != object.end()) {
        auto progress = seasonsFromJson(*seasons);
        if (!progress)
            return progress.error();
        state.seasons = std::move(progress).value();
    }
    if (auto daily = object.find("daily"); daily != object.end()) {
        auto calendar = dailyFromJson(*daily);
        if (!calendar)
            return calendar.error();
        state.daily = std::move(calendar).value();
    }
    return state;
}

Json invToJson(GameState const& state) { return state.inv; }

Json seasonsToJson(GameState const& state)
{
    // Started as an object so that a state without seasons is written as {} and not null, which
    // `seasonsFromJson` would refuse.
    Json seasons = Json::object();
    for (auto const& [key, progress] : state.seasons)
        seasons[key] = { { "pts", progress.pts }, { "free", progress.free }, { "prem", progress.prem } };
    return seasons;
}

Json dailyToJson(GameState const& state)
{
    return { { "last", state.daily.last }, { "step", state.daily.step }, { "total", state.daily.total } };
}

Result<GameState> gameStateFromColumns(std::string_view inv, std::string_view seasons, std::string_view daily)
{
    auto invJson = parseBoundedJson(inv);
    auto seasonsJson = parseBoundedJson(seasons);
    auto dailyJson = parseBoundedJson(daily);
    // Must come before the parsed values are dereferenced below.
    if (!invJson || !seasonsJson || !dailyJson)
        return Error { "a stored game state is not JSON" };
    auto items = invFromJson(*invJson);
    auto progress = seasonsFromJson(*seasonsJson);
    auto calendar = dailyFromJson(*dailyJson);
    // The readers' own messages are replaced by a general one. Unlike in a request, a single bad
    // column fails the whole state.
    if (!items || !progress || !calendar)
        return Error { "a stored game state is damaged" };
    // Filled by position, so the order here must follow the order of the fields in `GameState`.
    return GameState { std::move(items).value(), std::move(progress).value(), std::move(calendar).value() };
}

}
