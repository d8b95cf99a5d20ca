#include "meta/sync/SyncRecord.h"

#include "game/core/DayKey.h"

#include <algorithm>

namespace lexorb {

namespace {

OrderedJson seasonsJson(MetaRecord const& record)
{
    OrderedJson seasons = OrderedJson::object();
    for (auto const& [key, progress] : record.seasons)
        seasons[key] = OrderedJson { { "pts", progress.pts }, { "free", progress.free }, { "prem", progress.prem } };
    return seasons;
}

// A season key as the server keeps them: a season id of 2 to 24 characters of a-z, 0-9 and "-",
// then "-" and a four-digit year.
bool isSeasonKey(std::string_view key)
{
    if (key.size() < 7 || key.size() > 29 || key[key.size() - 5] != '-')
        return false;
    auto idChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string_view id = key.substr(0, key.size() - 5);
    std::string_view year = key.substr(key.size() - 4);
    return std::all_of(id.begin(), id.end(), idChar) && std::all_of(year.begin(), year.end(), digit);
}

// Compared as text, so only the exact form counts: four-digit year, two-digit month and day.
bool isExactDayKey(std::string_view text)
{
    auto date = splitDayKey(text);
    return text.size() == 10 && date && formatDayKey(*date) == text;
}

std::optional<std::int64_t> numberIn(OrderedJson const& value, std::int64_t low, std::int64_t high)
{
    auto number = wholeNumber(value);
    if (!number)
        return std::nullopt;
    return std::clamp(*number, low, high);
}

std::vector<int> tiersOf(OrderedJson const& entry, char const* column)
{
    std::vector<int> tiers;
    auto found = entry.find(column);
    if (found == entry.end() || !found->is_array())
        return tiers;
    for (auto const& value : *found) {
        auto tier = wholeNumber(value);
        if (tier && *tier >= 0 && *tier <= SyncBounds::maxTierIndex)
            tiers.push_back(static_cast<int>(*tier));
        if (tiers.size() > SyncBounds::maxTierIndex)
            break;
    }
    return tiers;
}

void appendMissing(std::vector<int>& into, std::vector<int> const& from)
{
    for (int tier : from)
        if (std::find(into.begin(), into.end(), tier) == into.end())
            into.push_back(tier);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

}

SyncNumbers syncNumbers(MetaRecord const& record, bool join)
{
    bool wholeBalance = join || !record.synced;
    std::int64_t delta = std::clamp(wholeBalance ? record.gems : record.pend, -SyncBounds::maxDelta, SyncBounds::maxDelta);
    return { .delta = delta, .seq = join ? 1 : record.seq + 1 };
}

OrderedJson syncRequestJson(MetaRecord const& record, std::string const& game, SyncNumbers numbers, std::string const& joinPlayer)
{
    OrderedJson request = OrderedJson::object();
    request["game"] = game;
    request["delta"] = numbers.delta;
    request["seq"] = numbers.seq;
    request["inv"] = record.inv;
    request["seasons"] = seasonsJson(record);
    request["daily"] = OrderedJson { { "last", record.daily.last }, { "step", record.daily.step }, { "total", record.daily.total } };
    request["join"] = !joinPlayer.empty();
    if (!joinPlayer.empty())
        request["player"] = joinPlayer;
    return request;
}

std::optional<SyncAnswer> parseSyncAnswer(std::string_view body)
{
    auto parsed = parseJsonText(body);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    OrderedJson const& json = *parsed;
    auto gems = json.find("gems");
    if (gems == json.end())
        return std::nullopt;
    auto balance = wholeNumber(*gems);
    if (!balance)
        return std::nullopt;

    SyncAnswer answer;
    answer.gems = std::clamp<std::int64_t>(*balance, 0, SyncBounds::maxGems);
    if (auto inv = json.find("inv"); inv != json.end() && inv->is_array()) {
        for (auto const& id : *inv)
            if (id.is_string())
                answer.inv.push_back(id.get<std::string>());
    }
    if (auto seasons = json.find("seasons"); seasons != json.end() && seasons->is_object()) {
        for (auto const& [key, entry] : seasons->items()) {
            if (answer.seasons.size() >= SyncBounds::maxSeasons)
                break;
            if (!isSeasonKey(key) || !entry.is_object())
                continue;
            SeasonProgress progress;
            if (auto pts = entry.find("pts"); pts != entry.end())
                progress.pts = numberIn(*pts, 0, SyncBounds::maxCount).value_or(0);
            progress.free = tiersOf(entry, "free");
            progress.prem = tiersOf(entry, "prem");
            answer.seasons.emplace_back(key, std::move(progress));
        }
    }
    if (auto daily = json.find("daily"); daily != json.end() && daily->is_object()) {
        auto last = daily->find("last");
        if (last != daily->end() && last->is_string() && isExactDayKey(last->get_ref<std::string const&>())) {
            DailyState calendar;
            calendar.last = last->get<std::string>();
            if (auto step = daily->find("step"); step != daily->end())
                calendar.step = static_cast<int>(numberIn(*step, 0, SyncBounds::maxDailyStep).value_or(0));
            if (auto total = daily->find("total"); total != daily->end())
                calendar.total = numberIn(*total, 0, SyncBounds::maxCount).value_or(0);
            answer.daily = std::move(calendar);
        }
    }
    return answer;
}

void mergeSyncAnswer(MetaRecord& record, SyncAnswer const& answer, SyncNumbers sent, std::function<bool(std::string_view)> const& knownItem)
{
    // What remains of `pend` is what changed while the request was under way.
    record.pend = saturatingAdd(record.pend, -sent.delta);
    record.gems = std::clamp<std::int64_t>(saturatingAdd(answer.gems, record.pend), 0, SyncBounds::maxGems);
    record.synced = true;
    record.seq = sent.seq;

    for (std::string const& id : answer.inv)
        if (!record.owns(id) && knownItem && knownItem(id))
            record.inv.push_back(id);

    for (auto const& [key, theirs] : answer.seasons) {
        SeasonProgress* mine = record.progress(key);
        if (!mine) {
            if (record.seasons.size() >= SyncBounds::maxSeasons)
                continue;
            record.seasons.emplace_back(key, SeasonProgress {});
            mine = &record.seasons.back().second;
        }
        mine->pts = std::max(mine->pts, theirs.pts);
        appendMissing(mine->free, theirs.free);
        appendMissing(mine->prem, theirs.prem);
    }

    if (answer.daily && answer.daily->last > record.daily.last) {
        record.daily.last = answer.daily->last;
        record.daily.step = answer.daily->step;
        record.daily.total = answer.daily->total;
    }
}

std::string recordSig(MetaRecord const& record)
{
    return std::to_string(record.pend) + "|" + std::to_string(record.inv.size()) + "|" + jsonText(seasonsJson(record)) + "|" + record.daily.last;
}

}
