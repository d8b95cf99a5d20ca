// Reading and writing the SaveRecord. Only this program writes the record, so damage is rare, but a
// damaged field must never cost the player the rest of the record: each field is judged on its own.
#include "game/core/SaveRecord.h"

#include "base/BoundedJson.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace lexorb {
namespace {

using Json = nlohmann::ordered_json;

// Play never gets near 2^53; beyond it a double, and so the page's JavaScript, no longer counts in
// ones. A bigger "whole number" is damage.
constexpr std::int64_t largestWhole = largestCounter;

// The record nests four deep. The parser and everything that walks a JSON value later (copy, compare,
// dump) recurse, and the page's stack is small, so deeper texts are refused before parsing.
constexpr int deepestNesting = 64;

// The stored text as JSON, or none when it does not parse. Never throws: the page is built without
// exception support.
std::optional<Json> parseStored(std::string_view text)
{
    return parseBoundedJson<Json>(text, { .deepestNesting = deepestNesting });
}

// A whole number within ±2^53. A float without a fraction (5.0) counts: it is the same number.
std::optional<std::int64_t> wholeNumber(Json const& value)
{
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(largestWhole))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < -largestWhole || number > largestWhole)
            return std::nullopt;
        return number;
    }
    if (value.is_number_float()) {
        auto number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > static_cast<double>(largestWhole))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

// A counter that is not a whole number of 0 or more is damage: it keeps its default.
std::int64_t counterOr(Json const& value, std::int64_t fallback)
{
    auto number = wholeNumber(value);
    return number && *number >= 0 ? *number : fallback;
}

// A whole number outside its range moves to the nearest end, so a frontier stored by a version with
// more levels opens every level here rather than none. Anything else keeps its default.
int rangedOr(Json const& value, int lowest, int highest, int fallback)
{
    auto number = wholeNumber(value);
    if (!number)
        return fallback;
    return static_cast<int>(std::clamp<std::int64_t>(*number, lowest, highest));
}

bool flagOr(Json const& value, bool fallback) { return value.is_boolean() ? value.get<bool>() : fallback; }

std::optional<std::vector<std::string>> stringList(Json const& object, char const* key)
{
    auto list = object.find(key);
    if (list == object.end() || !list->is_array())
        return std::nullopt;
    std::vector<std::string> items;
    items.reserve(list->size());
    for (auto const& item : *list) {
        if (!item.is_string())
            return std::nullopt;
        items.push_back(item.get<std::string>());
    }
    return items;
}

std::optional<std::string> stringMember(Json const& object, char const* key)
{
    auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        return std::nullopt;
    return member->get<std::string>();
}

// A run is kept whole or not at all: every member present with its type, a level index that fits its
// kind (a level of the table, or -1 beside a day key). Restoring half a run could show cells without
// their words, and the run is one unfinished puzzle, cheap to lose next to the rest of the record.
std::optional<StoredRun> storedRunFrom(Json const& value)
{
    if (!value.is_object())
        return std::nullopt;
    auto daily = stringMember(value, "daily");
    auto letters = stringMember(value, "letters");
    auto levelMember = value.find("level");
    auto snap = value.find("snap");
    if (!daily || !letters || levelMember == value.end() || snap == value.end() || !snap->is_object())
        return std::nullopt;
    auto level = wholeNumber(*levelMember);
    bool levelFits = daily->empty() ? level && *level >= 0 && *level < SaveRecord::levelCount : level == -1;
    if (!levelFits)
        return std::nullopt;
    auto found = stringList(*snap, "found");
    auto bonus = stringList(*snap, "bonus");
    auto shownKeys = stringList(*snap, "shown");
    if (!found || !bonus || !shownKeys)
        return std::nullopt;
    // A key that names no cell at all can name none of the puzzle's either: restoring would skip it.
    std::vector<Cell> shown;
    for (std::string const& key : *shownKeys)
        if (auto cell = parseCellKey(key))
            shown.push_back(*cell);
    return StoredRun { std::move(*daily), static_cast<int>(*level),
        RunSnapshot { std::move(*found), std::move(*bonus), std::move(shown) }, std::move(*letters) };
}

// A sub-record that is missing, null or not an object at all gets its defaults whole.
SaveRecord::Daily dailyFrom(Json const& value)
{
    SaveRecord::Daily daily;
    if (!value.is_object())
        return daily;
    for (auto const& entry : value.items()) {
        auto const& key = entry.key();
        auto const& inner = entry.value();
        if (key == "last")
            daily.last = inner.is_string() ? inner.get<std::string>() : std::string {};
        else if (key == "wins")
            daily.wins = counterOr(inner, daily.wins);
        else if (key == "streak")
            daily.streak = counterOr(inner, daily.streak);
        else if (key == "best")
            daily.best = counterOr(inner, daily.best);
        else
            daily.unknownKeys[key] = inner;
    }
    return daily;
}

SaveRecord::Settings settingsFrom(Json const& value)
{
    SaveRecord::Settings settings;
    if (!value.is_object())
        return settings;
    for (auto const& entry : value.items()) {
        auto const& key = entry.key();
        if (key == "sound")
            settings.sound = flagOr(entry.value(), settings.sound);
        else if (key == "music")
            settings.music = flagOr(entry.value(), settings.music);
        else
            settings.unknownKeys[key] = entry.value();
    }
    return settings;
}

SaveRecord recordFrom(Json const& stored)
{
    SaveRecord record;
    if (!stored.is_object())
        return record;   // null, or a list or scalar where the record should be
    for (auto const& entry : stored.items()) {
        auto const& key = entry.key();
        auto const& value = entry.value();
        if (key == "v")
            record.v = value;
        else if (key == "level")
            record.level = rangedOr(value, 0, SaveRecord::levelCount, record.level);
        else if (key == "coins")
            record.coins = counterOr(value, record.coins);
        else if (key == "jar")
            record.jar = rangedOr(value, 0, Economy::jarSize - 1, record.jar);
        else if (key == "bonusTotal")
            record.bonusTotal = counterOr(value, record.bonusTotal);
        else if (key == "words")
            record.words = counterOr(value, record.words);
        else if (key == "hints")
            record.hints = counterOr(value, record.hints);
        else if (key == "cleared")
            record.cleared = counterOr(value, record.cleared);
        else if (key == "daily")
            record.daily = dailyFrom(value);
        else if (key == "run")
            record.run = storedRunFrom(value);
        else if (key == "settings")
            record.settings = settingsFrom(value);
        else
            record.unknownKeys[key] = value;
    }
    return record;
}

// Kept keys follow the known ones. One that shares a known key's name can only be put there by
// code, never by a load; the known field wins.
void appendUnknown(Json& object, Json const& unknownKeys)
{
    if (!unknownKeys.is_object())
        return;
    for (auto const& entry : unknownKeys.items()) {
        if (!object.contains(entry.key()))
            object[entry.key()] = entry.value();
    }
}

// The last guard of the rule that what is written loads back: a counter that code pushed past the
// loader's range is written at its nearest end.
std::int64_t writtenCounter(std::int64_t counter) { return addedCounter(counter, 0); }

Json runJson(StoredRun const& run)
{
    Json snap = Json::object();
    snap["found"] = run.snap.found;
    snap["bonus"] = run.snap.bonus;
    Json shown = Json::array();
    for (Cell cell : run.snap.shown)
        shown.push_back(cellKey(cell));
    snap["shown"] = std::move(shown);
    Json json = Json::object();
    json["daily"] = run.daily;
    json["level"] = run.level;
    json["snap"] = std::move(snap);
    json["letters"] = run.letters;
    return json;
}

Json recordJson(SaveRecord const& record)
{
    Json daily = Json::object();
    daily["last"] = record.daily.last;
    daily["wins"] = writtenCounter(record.daily.wins);
    daily["streak"] = writtenCounter(record.daily.streak);
    daily["best"] = writtenCounter(record.daily.best);
    appendUnknown(daily, record.daily.unknownKeys);

    Json settings = Json::object();
    settings["sound"] = record.settings.sound;
    settings["music"] = record.settings.music;
    appendUnknown(settings, record.settings.unknownKeys);

    Json json = Json::object();
    json["v"] = record.v;
    json["level"] = record.level;
    json["coins"] = writtenCounter(record.coins);
    json["jar"] = record.jar;
    json["bonusTotal"] = writtenCounter(record.bonusTotal);
    json["words"] = writtenCounter(record.words);
    json["hints"] = writtenCounter(record.hints);
    json["cleared"] = writtenCounter(record.cleared);
    json["daily"] = std::move(daily);
    json["run"] = record.run ? runJson(*record.run) : Json(nullptr);
    json["settings"] = std::move(settings);
    appendUnknown(json, record.unknownKeys);
    return json;
}

}

SaveRecord defaultSaveRecord() { return SaveRecord {}; }

SaveRecord saveRecordFromText(std::string_view text)
{
    auto stored = parseStored(text);
    return stored ? recordFrom(*stored) : defaultSaveRecord();
}

SaveRecord loadSaveRecord(KeyValueStore const& store)
{
    auto stored = store.read(saveRecordKey);
    if (!stored || !stored.value())
        return defaultSaveRecord();
    return saveRecordFromText(*stored.value());
}

std::string saveRecordText(SaveRecord const& record)
{
    // Text from a load is valid UTF-8; should code ever put broken bytes into a field, they are
    // replaced rather than thrown over, since the page cannot catch.
    return recordJson(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<Ok> writeSaveRecord(KeyValueStore& store, SaveRecord const& record)
{
    return store.write(saveRecordKey, saveRecordText(record));
}

void resetSaveRecord(SaveRecord& record)
{
    SaveRecord fresh;
    fresh.unknownKeys = std::move(record.unknownKeys);
    fresh.daily.unknownKeys = std::move(record.daily.unknownKeys);
    fresh.settings.unknownKeys = std::move(record.settings.unknownKeys);
    record = std::move(fresh);
}

}
