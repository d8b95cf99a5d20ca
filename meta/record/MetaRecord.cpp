// Reading and writing the MetaRecord. The record is the player's wallet: a damaged field must never
// cost the rest of it, so each field is judged on its own and falls back to its default alone.
#include "meta/record/MetaRecord.h"

#include <algorithm>
#include <climits>

namespace lexorb {

namespace {

// A count that is not a whole number of 0 or more is damage: it keeps its default.
std::int64_t countOr(OrderedJson const& value, std::int64_t fallback)
{
    auto number = wholeNumber(value);
    return number && *number >= 0 ? *number : fallback;
}

// Tier indexes: whole numbers that fit an int; anything else in the list is dropped.
std::vector<int> tierList(OrderedJson const& value)
{
    std::vector<int> tiers;
    if (!value.is_array())
        return tiers;
    tiers.reserve(value.size());
    for (auto const& entry : value) {
        auto number = wholeNumber(entry);
        if (number && *number >= 0 && *number <= INT_MAX)
            tiers.push_back(static_cast<int>(*number));
    }
    return tiers;
}

DailyState dailyFrom(OrderedJson const& value)
{
    DailyState daily;
    if (!value.is_object())
        return daily;
    for (auto const& entry : value.items()) {
        auto const& key = entry.key();
        auto const& inner = entry.value();
        if (key == "last") {
            daily.last = inner.is_string() ? inner.get<std::string>() : std::string {};
        } else if (key == "step") {
            auto step = wholeNumber(inner);
            daily.step = step && *step >= 0 && *step <= 6 ? static_cast<int>(*step) : 0;
        } else if (key == "total") {
            daily.total = countOr(inner, 0);
        } else {
            daily.unknownKeys[key] = inner;
        }
    }
    return daily;
}

SeasonProgress progressFrom(OrderedJson const& value)
{
    SeasonProgress progress;
    for (auto const& entry : value.items()) {
        auto const& key = entry.key();
        if (key == "pts")
            progress.pts = countOr(entry.value(), 0);
        else if (key == "free")
            progress.free = tierList(entry.value());
        else if (key == "prem")
            progress.prem = tierList(entry.value());
        else
            progress.unknownKeys[key] = entry.value();
    }
    return progress;
}

// Kept keys follow the known ones. One that shares a known key's name can only be put there by
// code, never by a load; the known field wins.
void appendUnknown(OrderedJson& object, OrderedJson const& unknownKeys)
{
    if (!unknownKeys.is_object())
        return;
    for (auto const& entry : unknownKeys.items())
        if (!object.contains(entry.key()))
            object[entry.key()] = entry.value();
}

MetaRecord recordFrom(OrderedJson const& stored)
{
    MetaRecord record;
    for (auto const& entry : stored.items()) {
        auto const& key = entry.key();
        auto const& value = entry.value();
        if (key == "v") {
            continue;   // exactly 1, checked before; written back as such
        } else if (key == "gems") {
            record.gems = countOr(value, 0);
        } else if (key == "inv") {
            if (!value.is_array())
                continue;
            for (auto const& id : value)
                if (id.is_string() && !record.owns(id.get_ref<std::string const&>()))
                    record.inv.push_back(id.get<std::string>());
        } else if (key == "eq") {
            if (!value.is_object())
                continue;
            for (auto const& slot : value.items())
                if (slot.value().is_string())
                    record.eq.emplace_back(slot.key(), slot.value().get<std::string>());
        } else if (key == "fx") {
            if (value.is_string())
                record.fx = value.get<std::string>();
        } else if (key == "daily") {
            record.daily = dailyFrom(value);
        } else if (key == "seasons") {
            if (!value.is_object())
                continue;
            for (auto const& season : value.items())
                if (season.value().is_object())
                    record.seasons.emplace_back(season.key(), progressFrom(season.value()));
        } else if (key == "pend") {
            // May be negative: more spent than gained since the last sync.
            record.pend = wholeNumber(value).value_or(0);
        } else if (key == "synced") {
            record.synced = value.is_boolean() && value.get<bool>();
        } else if (key == "seq") {
            record.seq = countOr(value, 0);
        } else {
            record.unknownKeys[key] = value;
        }
    }
    return record;
}

bool isVersionOne(OrderedJson const& stored)
{
    auto version = stored.find("v");
    if (version == stored.end())
        return false;
    auto number = wholeNumber(*version);
    return number && *number == MetaRecord::version;
}

}

bool MetaRecord::owns(std::string_view itemId) const
{
    return std::find(inv.begin(), inv.end(), itemId) != inv.end();
}

std::string const* MetaRecord::equippedId(std::string_view slot) const
{
    for (auto const& entry : eq)
        if (entry.first == slot)
            return &entry.second;
    return nullptr;
}

SeasonProgress const* MetaRecord::progress(std::string_view seasonKey) const
{
    for (auto const& entry : seasons)
        if (entry.first == seasonKey)
            return &entry.second;
    return nullptr;
}

SeasonProgress* MetaRecord::progress(std::string_view seasonKey)
{
    return const_cast<SeasonProgress*>(std::as_const(*this).progress(seasonKey));
}

MetaRecord metaRecordFromText(std::string_view text)
{
    auto stored = parseJsonText(text);
    if (!stored || !stored->is_object() || !isVersionOne(*stored))
        return MetaRecord {};
    return recordFrom(*stored);
}

OrderedJson seasonProgressJson(SeasonProgress const& progress)
{
    OrderedJson json = OrderedJson::object();
    json["pts"] = progress.pts;
    json["free"] = progress.free;
    json["prem"] = progress.prem;
    appendUnknown(json, progress.unknownKeys);
    return json;
}

OrderedJson metaRecordJson(MetaRecord const& record)
{
    OrderedJson eq = OrderedJson::object();
    for (auto const& [slot, item] : record.eq)
        eq[slot] = item;

    OrderedJson daily = OrderedJson::object();
    daily["last"] = record.daily.last;
    daily["step"] = record.daily.step;
    daily["total"] = record.daily.total;
    appendUnknown(daily, record.daily.unknownKeys);

    OrderedJson seasons = OrderedJson::object();
    for (auto const& [key, progress] : record.seasons)
        seasons[key] = seasonProgressJson(progress);

    OrderedJson json = OrderedJson::object();
    json["v"] = MetaRecord::version;
    json["gems"] = record.gems;
    json["inv"] = record.inv;
    json["eq"] = std::move(eq);
    json["fx"] = record.fx;
    json["daily"] = std::move(daily);
    json["seasons"] = std::move(seasons);
    json["pend"] = record.pend;
    json["synced"] = record.synced;
    json["seq"] = record.seq;
    appendUnknown(json, record.unknownKeys);
    return json;
}

std::string metaRecordText(MetaRecord const& record)
{
    return jsonText(metaRecordJson(record));
}

}
