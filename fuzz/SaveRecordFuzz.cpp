// Any stored text must load as a record the game can play, and that record must survive its own
// write: loaded again it is the same record, written again the same text.
#include "game/core/SaveRecord.h"
#include "platform/InMemoryKeyValueStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace lexorb;

void require(bool condition, char const* broken)
{
    if (condition)
        return;
    std::fprintf(stderr, "save record fuzz: %s\n", broken);
    std::abort();
}

bool isCount(std::int64_t value) { return value >= 0 && value <= (std::int64_t { 1 } << 53); }

// What the game relies on after any load, whatever the store held.
void requireUsable(SaveRecord const& record)
{
    require(record.level >= 0 && record.level <= SaveRecord::levelCount, "level out of range");
    require(record.jar >= 0 && record.jar < SaveRecord::jarSize, "jar out of range");
    require(isCount(record.coins) && isCount(record.bonusTotal) && isCount(record.words) && isCount(record.hints)
            && isCount(record.cleared),
        "a counter out of range");
    require(isCount(record.daily.wins) && isCount(record.daily.streak) && isCount(record.daily.best),
        "a daily counter out of range");
    if (record.run) {
        bool levelFits = record.run->daily.empty()
            ? record.run->level >= 0 && record.run->level < SaveRecord::levelCount
            : record.run->level == -1;
        require(levelFits, "stored run with a level that fits no puzzle");
    }
    require(record.unknownKeys.is_object() && record.daily.unknownKeys.is_object()
            && record.settings.unknownKeys.is_object(),
        "kept keys not held as objects");
}

std::string storedText(KeyValueStore const& store)
{
    auto text = store.read(saveRecordKey);
    require(text && text.value(), "written record missing from the store");
    return *text.value();
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<char const*>(data), size);
    InMemoryKeyValueStore store;
    (void)store.write(saveRecordKey, input);

    SaveRecord record = loadSaveRecord(store);
    require(storedText(store) == input, "a load changed the stored text");
    requireUsable(record);

    // Moves go here once the game controller exists: it starts from `record` and `store`, plays a
    // few moves drawn from the input, and its own writes reach `store`. The checks below then hold
    // for the record it leaves behind.

    require(writeSaveRecord(store, record).isOk(), "in-memory write failed");
    std::string firstText = storedText(store);
    SaveRecord reloaded = loadSaveRecord(store);
    require(reloaded == record, "the record changed through its own write");

    require(writeSaveRecord(store, reloaded).isOk(), "in-memory write failed");
    require(storedText(store) == firstText, "the written text changed on the second write");
    return 0;
}
