#include "meta/sync/SyncRecord.h"

#include "common/DayKey.h"
#include "meta/json/JsonWriter.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <unordered_set>

namespace lexorb {

namespace {

void writeSeasons(JsonWriter& out, MetaRecord const& record)
{
    out.open('{');
    for (auto const& [key, progress] : record.seasons) {
        out.key(key).open('{');
        out.key("pts").number(progress.pts);
        out.key("free").tiers(progress.free);
        out.key("prem").tiers(progress.prem);
        out.close('}');
    }
    out.close('}');
}

// Compared as text, so only the exact form counts: four-digit year, two-digit month and day.
bool isExactDayKey(std::string_view text)
{
    auto date = splitDayKey(text);
    return text.size() == 10 && date && formatDayKey(*date) == text;
}

using JsonValue = rapidjson::Value;

std::optional<std::int64_t> wholeNumberOf(JsonValue const& value)
{
    if (value.IsInt64())
        return wholeNumber(value.GetInt64());
    if (value.IsUint64())
        return wholeNumber(value.GetUint64());
    if (value.IsDouble())
        return wholeNumber(value.GetDouble());
    return std::nullopt;
}

std::optional<std::int64_t> numberIn(JsonValue const& value, std::int64_t low, std::int64_t high)
{
    auto number = wholeNumberOf(value);
    if (!number)
        return std::nullopt;
    return std::clamp(*number, low, high);
}

JsonValue const* member(JsonValue const& object, char const* name)
{
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::vector<int> tiersOf(JsonValue const& entry, char const* column)
{
    std::vector<int> tiers;
    JsonValue const* list = member(entry, column);
    if (!list || !list->IsArray())
        return tiers;
    tiers.reserve(std::min<std::size_t>(list->Size(), SyncBounds::maxTierIndex + 1));
    for (auto const& value : list->GetArray()) {
        auto tier = wholeNumberOf(value);
        if (tier && *tier >= 0 && *tier <= SyncBounds::maxTierIndex)
            tiers.push_back(static_cast<int>(*tier));
        if (tiers.size() > SyncBounds::maxTierIndex)
            break;
    }
    return tiers;
}

constexpr char awayKey[] = "away";

// Appends the tiers missing locally and notes them as claimed on another device.
void appendMissing(SeasonProgress& progress, bool premium, std::vector<int> const& from)
{
    std::vector<int>& into = premium ? progress.prem : progress.free;
    for (int tier : from) {
        if (std::find(into.begin(), into.end(), tier) != into.end())
            continue;
        into.push_back(tier);
        OrderedJson& away = progress.unknownKeys[awayKey];
        if (!away.is_object())
            away = OrderedJson::object();
        OrderedJson& column = away[premium ? "prem" : "free"];
        if (!column.is_array())
            column = OrderedJson::array();
        column.push_back(tier);
    }
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

}

SyncNumbers syncNumbers(MetaRecord const& record, bool join, std::string joinEpoch)
{
    if (join)
        return { .delta = 0, .seq = 1, .settles = 0, .att = 1, .epoch = std::move(joinEpoch), .join = true };
    bool wholeBalance = !record.synced;
    std::int64_t delta = std::clamp(wholeBalance ? record.gems : record.pend, -SyncBounds::maxDelta, SyncBounds::maxDelta);
    // A record that never reached the server sends its whole balance, which settles all of `pend`
    // bar what of the balance stays unsent: gems a missing or damaged `pend` did not count are then
    // not taken off again by the next exchange.
    std::int64_t settles = wholeBalance ? saturatingAdd(record.pend, -saturatingAdd(record.gems, -delta)) : delta;
    return { .delta = delta,
        .seq = record.seq + 1,
        .settles = settles,
        .att = std::clamp<std::int64_t>(record.att + 1, 1, syncBounds::maxExact),
        .epoch = record.ep,
        .join = false };
}

namespace {

// The seasons as the server takes them: known keys, counts clamped, tiers in range, never twice.
void writeSendableSeasons(JsonWriter& out, MetaRecord const& record)
{
    out.open('{');
    std::size_t written = 0;
    std::vector<int> tiers;
    for (auto const& [key, progress] : record.seasons) {
        if (written == syncBounds::maxSeasons)
            break;
        if (!syncBounds::isSeasonKey(key))
            continue;
        ++written;
        out.key(key).open('{');
        out.key("pts").number(syncBounds::clampCount(progress.pts));
        for (auto [name, list] : { std::pair { "free", &progress.free }, std::pair { "prem", &progress.prem } }) {
            tiers.clear();
            for (int tier : *list)
                if (tier >= 0 && tier <= syncBounds::maxTierIndex && std::find(tiers.begin(), tiers.end(), tier) == tiers.end())
                    tiers.push_back(tier);
            out.key(name).tiers(tiers);
        }
        out.close('}');
    }
    out.close('}');
}

}

std::string syncRequestText(SyncRequest const& request, std::string const& player, std::string const& device)
{
    static MetaRecord const empty;
    MetaRecord const& state = request.state ? *request.state : empty;
    JsonWriter out;
    out.text.reserve(1024 + 32 * state.inv.size() + 96 * state.seasons.size());
    out.open('{');
    out.key("game").string(request.game);
    out.key("delta").number(std::clamp(request.numbers.delta, -syncBounds::maxDelta, syncBounds::maxDelta));
    out.key("seq").number(request.numbers.seq);
    out.key("att").number(request.numbers.att);
    out.key("ep").string(request.numbers.epoch);
    out.key("inv").open('[');
    std::size_t items = 0;
    for (std::string const& id : state.inv) {
        if (items == syncBounds::maxItems)
            break;
        if (syncBounds::isItemId(id)) {
            out.item().string(id);
            ++items;
        }
    }
    out.close(']');
    out.key("seasons");
    writeSendableSeasons(out, state);
    out.key("daily").open('{');
    out.key("last").string(isExactDayKey(state.daily.last) ? state.daily.last : std::string {});
    out.key("step").number(std::clamp(state.daily.step, 0, syncBounds::maxDailyStep));
    out.key("total").number(syncBounds::clampCount(state.daily.total));
    out.close('}');
    out.key("join").boolean(request.numbers.join || !request.joinPlayer.empty());
    out.key("player").string(player);
    out.key("device").string(device);
    out.close('}');
    return std::move(out.text);
}

std::optional<SyncAnswer> parseSyncAnswer(std::string_view body)
{
    // The answer comes at every exchange and holds the whole account: a DOM without a tree of
    // allocations per value. Iterative, so no nesting can exhaust the stack.
    // Encoding is not validated: only ids of the catalogue, season keys and day keys are kept, all plain ASCII.
    // Only whole numbers are kept, which RapidJSON's plain reading of numbers gets exactly; its
    // full-precision reading goes wrong where the digits are all zero ("0e300" comes out near 1e281).
    constexpr unsigned flags = rapidjson::kParseIterativeFlag;
    // An account of every item and 40 seasons fits in the first buffer, so most answers parse with
    // no allocation for the tree at all; larger ones spill into the heap.
    char valueBuffer[32 * 1024];
    char parseBuffer[4 * 1024];
    rapidjson::MemoryPoolAllocator<> valueAllocator(valueBuffer, sizeof valueBuffer);
    rapidjson::MemoryPoolAllocator<> parseAllocator(parseBuffer, sizeof parseBuffer);
    using PooledDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>, rapidjson::MemoryPoolAllocator<>>;
    PooledDocument json(&valueAllocator, sizeof parseBuffer, &parseAllocator);
    // Parsed in place in a copy: the strings stay where they are in the text instead of being copied out.
    // In place, a NUL reads as the end of the text, so one inside it must not hide what follows.
    if (body.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string text(body);
    json.ParseInsitu<flags>(text.data());
    if (json.HasParseError() || !json.IsObject())
        return std::nullopt;
    JsonValue const* gems = member(json, "gems");
    auto balance = gems ? wholeNumberOf(*gems) : std::nullopt;
    if (!balance)
        return std::nullopt;

    SyncAnswer answer;
    answer.gems = std::clamp<std::int64_t>(*balance, 0, SyncBounds::maxGems);
    // Only a plain false says nothing was taken; a server that does not say took the request.
    if (JsonValue const* applied = member(json, "applied"); applied && applied->IsFalse())
        answer.applied = false;
    if (JsonValue const* inv = member(json, "inv"); inv && inv->IsArray()) {
        answer.inv.reserve(inv->Size());
        for (auto const& id : inv->GetArray())
            if (id.IsString())
                answer.inv.emplace_back(id.GetString(), id.GetStringLength());
    }
    if (JsonValue const* seasons = member(json, "seasons"); seasons && seasons->IsObject()) {
        for (auto const& [name, entry] : seasons->GetObject()) {
            if (answer.seasons.size() >= SyncBounds::maxSeasons)
                break;
            std::string_view key(name.GetString(), name.GetStringLength());
            if (!syncBounds::isSeasonKey(key) || !entry.IsObject())
                continue;
            SeasonProgress progress;
            if (JsonValue const* pts = member(entry, "pts"))
                progress.pts = numberIn(*pts, 0, SyncBounds::maxCount).value_or(0);
            progress.free = tiersOf(entry, "free");
            progress.prem = tiersOf(entry, "prem");
            answer.seasons.emplace_back(std::string(key), std::move(progress));
        }
    }
    if (JsonValue const* daily = member(json, "daily"); daily && daily->IsObject()) {
        JsonValue const* last = member(*daily, "last");
        if (last && last->IsString() && isExactDayKey(std::string_view(last->GetString(), last->GetStringLength()))) {
            DailyState calendar;
            calendar.last.assign(last->GetString(), last->GetStringLength());
            if (JsonValue const* step = member(*daily, "step"))
                calendar.step = static_cast<int>(numberIn(*step, 0, SyncBounds::maxDailyStep).value_or(0));
            if (JsonValue const* total = member(*daily, "total"))
                calendar.total = numberIn(*total, 0, SyncBounds::maxCount).value_or(0);
            answer.daily = std::move(calendar);
        }
    }
    return answer;
}

void mergeSyncAnswer(MetaRecord& record, SyncAnswer const& answer, SyncNumbers sent, std::function<bool(std::string_view)> const& knownItem)
{
    if (answer.applied) {
        if (sent.join) {
            // Nothing was settled with the joined account yet: a record that never reached the server
            // owes it the whole balance, any other what it gained or spent since its last exchange.
            if (!record.synced)
                record.pend = record.gems;
            record.ep = sent.epoch;
        } else {
            // What remains of `pend` is what changed while the request was under way.
            record.pend = saturatingAdd(record.pend, -sent.settles);
        }
        record.gems = std::clamp<std::int64_t>(saturatingAdd(answer.gems, record.pend), 0, SyncBounds::maxGems);
        record.synced = true;
        record.seq = sent.seq;
        record.att = 0;
    }

    // A whole account answers with every item the record owns: a set, not a search per item.
    std::unordered_set<std::string_view> owned(record.inv.begin(), record.inv.end());
    std::vector<std::string> gained;
    for (std::string const& id : answer.inv)
        if (!owned.contains(id) && knownItem && knownItem(id) && owned.insert(id).second)
            gained.push_back(id);
    // Appended after the search: the set holds views into `inv`, which appending may move.
    record.inv.insert(record.inv.end(), gained.begin(), gained.end());

    for (auto const& [key, theirs] : answer.seasons) {
        SeasonProgress* mine = record.progress(key);
        if (!mine) {
            if (record.seasons.size() >= SyncBounds::maxSeasons)
                continue;
            record.seasons.emplace_back(key, SeasonProgress {});
            mine = &record.seasons.back().second;
        }
        mine->pts = std::max(mine->pts, theirs.pts);
        appendMissing(*mine, false, theirs.free);
        appendMissing(*mine, true, theirs.prem);
    }

    if (answer.daily && answer.daily->last > record.daily.last) {
        record.daily.last = answer.daily->last;
        record.daily.step = answer.daily->step;
        record.daily.total = answer.daily->total;
    }
}

bool claimedElsewhere(SeasonProgress const& progress, bool premium, int tier)
{
    auto away = progress.unknownKeys.find(awayKey);
    if (away == progress.unknownKeys.end() || !away->is_object())
        return false;
    auto column = away->find(premium ? "prem" : "free");
    if (column == away->end() || !column->is_array())
        return false;
    return std::any_of(column->begin(), column->end(), [tier](OrderedJson const& value) { return value.is_number_integer() && value.get<int>() == tier; });
}

std::string recordSig(MetaRecord const& record)
{
    JsonWriter out;
    out.text.reserve(64 + 96 * record.seasons.size() + record.daily.last.size());
    out.text += std::to_string(record.pend) + "|" + std::to_string(record.inv.size()) + "|";
    writeSeasons(out, record);
    out.text += "|" + record.daily.last;
    return std::move(out.text);
}

}
