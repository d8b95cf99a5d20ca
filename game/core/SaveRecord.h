// SaveRecord: the player's progress on this device (level frontier, coins, jar, counters, daily
// streak, the unfinished puzzle and the sound settings), kept as one JSON text in the KeyValueStore.
#pragma once

#include "game/core/Economy.h"
#include "game/core/StoredRun.h"
#include "platform/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

inline constexpr std::string_view saveRecordKey = "lexorb.save.v1";

// The largest counter a record holds. Beyond 2^53 the page's numbers no longer count in ones, and the
// loader takes a bigger stored number for damage: so counters stop here rather than be lost.
inline constexpr std::int64_t largestCounter = std::int64_t { 1 } << 53;

// counter + amount, held within 0 .. largestCounter (a counter never goes below 0 either).
constexpr std::int64_t addedCounter(std::int64_t counter, std::int64_t amount)
{
    // Both sides are brought into a range where the sum cannot overflow.
    auto clamp = [](std::int64_t value, std::int64_t low, std::int64_t high) { return value < low ? low : value > high ? high : value; };
    return clamp(clamp(counter, 0, largestCounter) + clamp(amount, -largestCounter, largestCounter), 0, largestCounter);
}

// Stored keys that this build does not know (written by another version) are carried in
// `unknownKeys`, in their stored order, and written back after the known keys.
struct SaveRecord {
    struct Daily {
        std::string last;   // DayKey of the last paid daily win; empty means never
        std::int64_t wins { 0 };
        std::int64_t streak { 0 };
        std::int64_t best { 0 };
        nlohmann::ordered_json unknownKeys = nlohmann::ordered_json::object();

        bool operator==(Daily const&) const = default;
    };

    struct Settings {
        bool sound { true };
        bool music { true };
        nlohmann::ordered_json unknownKeys = nlohmann::ordered_json::object();

        bool operator==(Settings const&) const = default;
    };

    static constexpr int levelCount = 300;

    nlohmann::ordered_json v = 1;   // written, never read: whatever was stored is written back
    int level { 0 };                // the first level not yet cleared; levelCount when all are
    std::int64_t coins { Economy::startingCoins };
    int jar { 0 };                  // 0 .. Economy::jarSize - 1
    std::int64_t bonusTotal { 0 };
    std::int64_t words { 0 };
    std::int64_t hints { 0 };
    std::int64_t cleared { 0 };
    Daily daily;
    std::optional<StoredRun> run;
    Settings settings;
    nlohmann::ordered_json unknownKeys = nlohmann::ordered_json::object();

    bool operator==(SaveRecord const&) const = default;
};

// The record of a first start.
SaveRecord defaultSaveRecord();

// Lays the stored record over the defaults; never writes. Missing, unreadable or damaged data gives
// defaults (per field where the rest is usable), so a load always yields a record the game can play.
SaveRecord loadSaveRecord(KeyValueStore const&);

// Stores the whole record under saveRecordKey as compact JSON. Counters are written within
// 0 .. largestCounter, so that what is written always loads back. A failure leaves the record in memory
// valid and the store as it was; callers drop it and the next write tries again.
Result<Ok> writeSaveRecord(KeyValueStore&, SaveRecord const&);

// Every key that the defaults hold gets its default again, in place. Keys this build does not know
// are left as they are, at every level: they belong to another version, which alone knows whether
// they are progress.
void resetSaveRecord(SaveRecord&);

// The text that writeSaveRecord stores, and the merge that loadSaveRecord applies to it; for the
// debug hooks and the fuzzer, which want the record without a store.
std::string saveRecordText(SaveRecord const&);
SaveRecord saveRecordFromText(std::string_view);

}
