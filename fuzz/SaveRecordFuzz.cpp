// Any stored text must load as a record the game can play, and that record must survive its own
// write: loaded again it is the same record, written again the same text.
#include "game/core/Catalogue.h"
#include "game/core/SaveRecord.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/HeadlessGame.h"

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
    require(record.jar >= 0 && record.jar < Economy::jarSize, "jar out of range");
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

// A few moves of a player, chosen by the input's own bytes so every input replays the same way.
void playAFewMoves(testing::HeadlessGame& game, std::string_view input)
{
    std::uint64_t seed = 1469598103934665603ull;
    for (unsigned char byte : input)
        seed = (seed ^ byte) * 1099511628211ull;
    SeededRandomSource dice(seed);
    auto roll = [&](int sides) { return static_cast<int>(dice.nextUnit() * sides); };

    GameController& controller = game.game();
    for (int move = 0; move < 12; ++move) {
        switch (roll(14)) {
        case 0: controller.resume(); break;
        case 1: controller.start(roll(320) - 10, ""); break;
        case 2: controller.daily(); break;
        case 3:
            if (auto* run = controller.run(); run && !run->slots().empty())
                game.swipe(run->slots()[static_cast<std::size_t>(roll(static_cast<int>(run->slots().size())))].word);
            break;
        case 4: game.swipeIndices({ roll(7), roll(7), roll(7) }); break;
        case 5: controller.keyDown(std::string(1, static_cast<char>('a' + roll(26)))); break;
        case 6: controller.keyDown(roll(2) ? "Enter" : "Backspace"); break;
        case 7: controller.hint(); break;
        case 8: controller.hintWord(); break;
        case 9: controller.shuffle(); break;
        case 10: controller.goToMenu(); break;
        case 11: game.time.advance(roll(3000)); break;
        case 12: controller.addCoins(roll(100)); break;
        default:
            if (controller.run())
                game.solve();
            controller.next();
            break;
        }
    }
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

    // The game starts on the same text, plays, and leaves a record that must still hold up.
    testing::HeadlessGame game;
    (void)game.memory.write(saveRecordKey, input);
    game.boot();
    game.loadWords();
    // The menu at start-up drops a stored daily run of another day; nothing else may differ.
    SaveRecord expected = record;
    if (expected.run && !expected.run->daily.empty() && expected.run->daily != game.time.today())
        expected.run.reset();
    require(game.save() == expected, "the game loaded another record than the store holds");
    playAFewMoves(game, input);
    record = game.save();
    requireUsable(record);

    require(writeSaveRecord(store, record).isOk(), "in-memory write failed");
    std::string firstText = storedText(store);
    SaveRecord reloaded = loadSaveRecord(store);
    require(reloaded == record, "the record changed through its own write");

    require(writeSaveRecord(store, reloaded).isOk(), "in-memory write failed");
    require(storedText(store) == firstText, "the written text changed on the second write");
    return 0;
}
