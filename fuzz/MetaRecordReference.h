// The meta record's loader as it was first written, over a parsed document tree: slower than the
// streaming reader the game uses, and plain to read. The fuzzer holds the two to the same answer.
#pragma once

#include "meta/record/MetaRecord.h"

#include <climits>

namespace lexorb::reference {

// A count that is not a whole number of 0 or more is damage: it keeps its default.
inline std::int64_t countOr(OrderedJson const& value, std::int64_t fallback)
{
    // A negative number is refused like a value that is no whole number: −4 with a fallback of 0
    // gives 0.
    auto number = wholeNumber(value);
    return number && *number >= 0 ? *number : fallback;
}

// Tier indexes: whole numbers that fit an int; anything else in the list is dropped.
inline std::vector<int> tierList(OrderedJson const& value)
{
    // Order and repeats are kept: [2, −1, 2] gives 2, 2.
    std::vector<int> tiers;
    if (!value.is_array())
        return tiers;
    tiers.reserve(value.size());
    for (auto const& entry : value) {
        auto number = wholeNumber(entry);
        // The upper bound is tested before the cast, which could otherwise turn a large number
        // into another tier.
        if (number && *number >= 0 && *number <= INT_MAX)
            tiers.push_back(static_cast<int>(*number));
    }
    return tiers;
}

// A value that is not an object gives the default state; inside an object, a damaged value resets
// only its own field.
inline DailyState dailyFrom(OrderedJson const& value)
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
            // Out of range restarts at 0 instead of being clamped: 7 gives 0, not 6.
            daily.step = step && *step >= 0 && *step <= 6 ? static_cast<int>(*step) : 0;
        } else if (key == "total") {
            daily.total = countOr(inner, 0);
        } else {
            // The first unknown key turns the null default into an object; with none, it stays
            // null, and record comparison sees the difference.
            daily.unknownKeys[key] = inner;
        }
    }
    return daily;
}

// Expects an object, which recordFrom checks before calling; there is no check here.
inline SeasonProgress progressFrom(OrderedJson const& value)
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

// Expects an object whose version has been checked. Keys that are absent leave the defaults of
// MetaRecord, and each damaged value is dealt with on its own, so one bad field does not cost the
// player the rest.
inline MetaRecord recordFrom(OrderedJson const& stored)
{
    MetaRecord record;
    for (auto const& entry : stored.items()) {
        auto const& key = entry.key();
        auto const& value = entry.value();
        if (key == "v") {
            // Without this branch the version would land among the unknown keys.
            continue;   // exactly 1, checked before; written back as such
        } else if (key == "gems") {
            record.gems = countOr(value, 0);
        } else if (key == "inv") {
            if (!value.is_array())
                continue;
            // The first of equal ids wins and keeps its place: ["a", "b", "a"] gives a, b. Entries
            // that are not strings are skipped.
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
            // Unlike ep below, a value of another type leaves the default here instead of an empty
            // string.
            if (value.is_string())
                record.fx = value.get<std::string>();
        } else if (key == "daily") {
            record.daily = dailyFrom(value);
        } else if (key == "seasons") {
            if (!value.is_object())
                continue;
            // A season that is not an object is dropped whole, while damage inside one resets only
            // the field concerned.
            for (auto const& season : value.items())
                if (season.value().is_object())
                    record.seasons.emplace_back(season.key(), progressFrom(season.value()));
        } else if (key == "pend") {
            // May be negative: more spent than gained since the last sync.
            record.pend = wholeNumber(value).value_or(0);
        } else if (key == "synced") {
            // Only a JSON true counts; the number 1 gives false. The type test must come first,
            // since get<bool> throws on other types.
            record.synced = value.is_boolean() && value.get<bool>();
        } else if (key == "seq") {
            record.seq = countOr(value, 0);
        } else if (key == "att") {
            record.att = countOr(value, 0);
        } else if (key == "ep") {
            record.ep = value.is_string() ? value.get<std::string>() : std::string {};
        } else {
            record.unknownKeys[key] = value;
        }
    }
    return record;
}

// A missing version counts as a wrong one.
inline bool isVersionOne(OrderedJson const& stored)
{
    auto version = stored.find("v");
    if (version == stored.end())
        return false;
    auto number = wholeNumber(*version);
    return number && *number == MetaRecord::version;
}

inline MetaRecord metaRecordFromText(std::string_view text)
{
    auto stored = parseJsonText(text);
    // Failing any of these gives a fresh default record, with nothing salvaged from the text;
    // repair field by field starts only after them. The parse result is tested first because the
    // other two dereference it.
    if (!stored || !stored->is_object() || !isVersionOne(*stored))
        return MetaRecord {};
    return recordFrom(*stored);
}

}
