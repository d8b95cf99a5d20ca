// MetaRecord: the meta layer's persistent record for one host game — gem wallet, owned and equipped
// items, effect mode, daily gift calendar, season progress and sync bookkeeping — and its JSON form.
// Keys that this build does not know are carried in `unknownKeys` of their level, in their stored
// order, and written back after the known keys. They stay null (no allocation) until one arrives:
// a record holds one set per season, and almost all of them stay empty.
#pragma once

#include "meta/json/StoredJson.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorb {

struct DailyState {
    std::string last;          // DayKey of the last gift claimed; empty means never
    int step { 0 };            // 0 .. 6, the next gift
    std::int64_t total { 0 };  // gifts ever claimed
    OrderedJson unknownKeys;
    bool operator==(DailyState const&) const = default;
};

struct SeasonProgress {
    std::int64_t pts { 0 };
    std::vector<int> free;   // tier indexes whose free reward was claimed, in claim order
    std::vector<int> prem;   // the same for the premium column
    OrderedJson unknownKeys;
    bool operator==(SeasonProgress const&) const = default;
};

struct MetaRecord {
    static constexpr int version = 1;

    std::int64_t gems { 0 };
    std::vector<std::string> inv;                                // owned item ids, in the order gained
    std::vector<std::pair<std::string, std::string>> eq;         // look slot -> item id, in stored order
    std::string fx { "auto" };                                   // "auto", "off" or an effect item id
    DailyState daily;
    std::vector<std::pair<std::string, SeasonProgress>> seasons; // season key -> progress, in stored order
    std::int64_t pend { 0 };                                     // gems gained minus spent since the last sync
    bool synced { false };
    std::int64_t seq { 0 };
    std::int64_t att { 0 };   // times exchange `seq` + 1 has been sent without an answer; stored only when not 0
    std::string ep;           // the epoch `seq` counts in; stored only when not empty
    OrderedJson unknownKeys;

    bool owns(std::string_view itemId) const;
    // The item id in a slot's entry, or null.
    std::string const* equippedId(std::string_view slot) const;
    // The progress of a season, or null when the record has none yet.
    SeasonProgress const* progress(std::string_view seasonKey) const;
    SeasonProgress* progress(std::string_view seasonKey);

    bool operator==(MetaRecord const&) const = default;
};

// The record laid over the defaults, as the stored text allows: a text that does not parse, is not an
// object or has a `v` other than 1 gives a new record. Within a usable record a field of the wrong
// type keeps its default and the rest is kept.
MetaRecord metaRecordFromText(std::string_view);
OrderedJson metaRecordJson(MetaRecord const&);
std::string metaRecordText(MetaRecord const&);
OrderedJson seasonProgressJson(SeasonProgress const&);

}
