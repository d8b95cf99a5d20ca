// The save record: defaults, the merge over them, kept unknown keys, the written text, damaged and
// hostile stored texts, a failing store, and the progress reset.
#include "base/SplitMix64.h"
#include "game/core/SaveRecord.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/Cells.h"
#include "tests/support/FailingKeyValueStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace lexorb {

// Tests how the save record is loaded, merged over its defaults, written and reset, using
// key-value stores held in memory. Most tests put a raw text under saveRecordKey, load it and
// compare the result with a record built in code; the table-driven merge and damage cases then go
// through expectRoundTrip. Exact texts are compared through storedText and defaultText, so member
// order in the written JSON matters. Where faults or write counts matter, a FailingKeyValueStore
// wraps the memory store, and the wrapped store shows what really stayed behind. PrintTo stands
// outside the unnamed namespace so that GoogleTest can find it by argument-dependent lookup and
// print records as JSON.
void PrintTo(SaveRecord const& record, std::ostream* out) { *out << saveRecordText(record); }

namespace {

using testing::FailingKeyValueStore;
using testing::StoreFault;

// The exact text of an untouched record, with known keys in their written order and an absent run
// written as null. A new known key, a reordered one or a changed default has to be changed here
// too, because several tests compare byte for byte.
constexpr std::string_view defaultText =
    R"({"v":1,"level":0,"coins":100,"jar":0,"bonusTotal":0,"words":0,"hints":0,"cleared":0,)"
    R"("daily":{"last":"","wins":0,"streak":0,"best":0},"run":null,"settings":{"sound":true,"music":true}})";

// A read has two layers: the outer result is false when the read failed, and the inner optional is
// empty when the key is missing. Both end as "<nothing>", which is not JSON and so can't match an
// expected record text.
std::string storedText(KeyValueStore const& store)
{
    auto text = store.read(saveRecordKey);
    return text && text.value() ? *text.value() : "<nothing>";
}

// Each call gets a fresh store, so no text from an earlier case can leak into the load.
SaveRecord loadFrom(std::string_view text)
{
    InMemoryKeyValueStore store;
    (void)store.write(saveRecordKey, text);
    return loadSaveRecord(store);
}

// What every record obtained from a load must survive: written and loaded again it is the same
// record, and written again it is the same text.
void expectRoundTrip(SaveRecord const& record)
{
    InMemoryKeyValueStore store;
    // ASSERT_TRUE returns from this helper only, which is why the helper must return void. The
    // calling test goes on with its next case.
    ASSERT_TRUE(writeSaveRecord(store, record));
    std::string first = storedText(store);
    SaveRecord again = loadSaveRecord(store);
    EXPECT_EQ(again, record) << first;
    ASSERT_TRUE(writeSaveRecord(store, again));
    // Comparing texts as well as records also covers member order and number spelling, which
    // equality of records need not show.
    EXPECT_EQ(storedText(store), first);
}

TEST(SaveRecord, FirstStartGetsTheDefaults)
{
    InMemoryKeyValueStore store;
    SaveRecord record = loadSaveRecord(store);
    EXPECT_EQ(record, defaultSaveRecord());
    EXPECT_EQ(record.level, 0);
    EXPECT_EQ(record.coins, 100);
    EXPECT_EQ(record.jar, 0);
    EXPECT_EQ(record.bonusTotal + record.words + record.hints + record.cleared, 0);
    EXPECT_EQ(record.daily.last, "");
    EXPECT_EQ(record.daily.wins + record.daily.streak + record.daily.best, 0);
    EXPECT_EQ(record.run, std::nullopt);
    EXPECT_TRUE(record.settings.sound);
    EXPECT_TRUE(record.settings.music);
    EXPECT_EQ(store.keys().value(), std::vector<std::string> {}) << "a load never writes";

    ASSERT_TRUE(writeSaveRecord(store, record));
    EXPECT_EQ(storedText(store), defaultText);
    // The key is spelled out instead of taken from saveRecordKey, so changing the constant fails
    // here. Records already stored under the old key would no longer be found.
    EXPECT_EQ(store.keys().value(), std::vector<std::string> { "lexorb.save.v1" });
}

// Each stored text is laid over the defaults; `change` turns the defaults into the expected record.
struct MergeCase {
    char const* name;
    // A whole stored text in the merge test, but only a bare member such as "jar":10 in the damage
    // test, which adds the braces itself.
    std::string_view text;
    // Edits the expected record in place. An empty lambda means the stored text must change
    // nothing.
    std::function<void(SaveRecord&)> change;
};

TEST(SaveRecord, MergesStoredKeysOverTheDefaults)
{
    // Some limits these cases fix: v is kept as whatever JSON value was stored, 40.0 counts as the
    // integer 40, and 2^53 is still accepted. A dated run carries level -1. Of the shown keys
    // "0,2", "02,2", " 1,2" and "x" only the first is a cell key, so the others are dropped while
    // the run itself stays. Extra members inside a run are dropped, unlike unknown keys of the
    // record.
    MergeCase const cases[] = {
        { "empty text", "", [](SaveRecord&) { } },
        { "empty object", "{}", [](SaveRecord&) { } },
        { "daily holding only last", R"({"daily":{"last":"2026-03-09"}})",
            [](SaveRecord& r) { r.daily.last = "2026-03-09"; } },
        { "settings holding only music", R"({"settings":{"music":false}})",
            [](SaveRecord& r) { r.settings.music = false; } },
        { "null sub-records", R"({"daily":null,"settings":null,"run":null})", [](SaveRecord&) { } },
        { "an older record without hints", R"({"v":1,"level":7,"coins":35,"jar":4,"words":30,"cleared":7})",
            [](SaveRecord& r) { r.level = 7; r.coins = 35; r.jar = 4; r.words = 30; r.cleared = 7; } },
        { "every key", R"({"v":1,"level":300,"coins":0,"jar":9,"bonusTotal":41,"words":900,"hints":12,)"
                       R"("cleared":333,"daily":{"last":"2026-02-01","wins":9,"streak":3,"best":5},"run":null,)"
                       R"("settings":{"sound":false,"music":false}})",
            [](SaveRecord& r) {
                // 300 and 9 are the highest level and jar that load unchanged; the damage test
                // shows 301 and 10 being pulled back to them.
                r.level = 300; r.coins = 0; r.jar = 9; r.bonusTotal = 41; r.words = 900; r.hints = 12;
                // The braces fill last, wins, streak and best in that order, which is also the
                // order they are written in.
                r.cleared = 333; r.daily = { "2026-02-01", 9, 3, 5 }; r.settings.sound = false;
                r.settings.music = false;
            } },
        { "keys in another order", R"({"coins":7,"v":1,"level":2})", [](SaveRecord& r) { r.coins = 7; r.level = 2; } },
        { "v as stored", R"({"v":"two"})", [](SaveRecord& r) { r.v = "two"; } },
        { "v null", R"({"v":null})", [](SaveRecord& r) { r.v = nullptr; } },
        { "v a float", R"({"v":2.5})", [](SaveRecord& r) { r.v = 2.5; } },
        { "a whole float", R"({"coins":40.0})", [](SaveRecord& r) { r.coins = 40; } },
        { "largest exact count", R"({"coins":9007199254740992})", [](SaveRecord& r) { r.coins = 9007199254740992; } },
        { "a daily run", R"({"run":{"daily":"2026-03-09","level":-1,"snap":{"found":[],"bonus":[],"shown":[]},"letters":"tca"}})",
            [](SaveRecord& r) { r.run = StoredRun { "2026-03-09", -1, {}, "tca" }; } },
        { "a run with shown keys that name no cell",
            R"({"run":{"daily":"","level":0,"snap":{"found":[],"bonus":[],"shown":["0,2","02,2"," 1,2","x"]},"letters":"top"}})",
            [](SaveRecord& r) { r.run = StoredRun { "", 0, { {}, {}, testing::cells({ "0,2" }) }, "top" }; } },
        { "a run with extra members", R"({"run":{"note":1,"daily":"","level":0,"snap":{"found":["top"],"bonus":[],"shown":["0,2"],"x":[]},"letters":"top"}})",
            [](SaveRecord& r) { r.run = StoredRun { "", 0, { { "top" }, {}, testing::cells({ "0,2" }) }, "top" }; } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A default-constructed record already holds the defaults; the empty-text case, whose
        // lambda does nothing, depends on that.
        SaveRecord expected;
        c.change(expected);
        SaveRecord record = loadFrom(c.text);
        EXPECT_EQ(record, expected);
        expectRoundTrip(record);
    }
}

// Counters that code pushed past 2^53 are written at 2^53, which loads back: the loader would take a
// bigger number for damage and give the default (all coins lost).
TEST(SaveRecord, CountersAreWrittenWithinWhatLoadsBack)
{
    SaveRecord record;
    record.coins = largestCounter + 7;
    record.bonusTotal = largestCounter * 2;
    record.words = std::numeric_limits<std::int64_t>::max();
    // The lower end is limited as well: a negative counter is written as 0, since the loader would
    // refuse -3 and use the default.
    record.hints = -3;
    // The limit itself must pass unchanged, while the daily counters below start at the first
    // value beyond it.
    record.cleared = largestCounter;
    record.daily.wins = largestCounter + 1;
    record.daily.streak = largestCounter + 1;
    record.daily.best = largestCounter + 1;
    SaveRecord loaded = saveRecordFromText(saveRecordText(record));
    for (std::int64_t counter : { loaded.coins, loaded.bonusTotal, loaded.words, loaded.cleared, loaded.daily.wins,
             loaded.daily.streak, loaded.daily.best })
        EXPECT_EQ(counter, largestCounter);
    EXPECT_EQ(loaded.hints, 0);
    // 2^53 - 1 + 5 would be 2^53 + 4, so the sum stops at 2^53. In the next check 3 - 5 would be
    // -2, so it stops at 0.
    EXPECT_EQ(addedCounter(largestCounter - 1, 5), largestCounter);
    EXPECT_EQ(addedCounter(3, -5), 0);
    // A plain sum of these two would overflow int64, which is undefined behaviour for signed
    // integers, so limiting the result after adding would come too late.
    EXPECT_EQ(addedCounter(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()), largestCounter);
}

// zeta is stored before alpha on purpose: a container that sorts its keys would swap them in the
// written text. Unknown keys also sit inside settings and daily, because each sub-record keeps its
// own.
TEST(SaveRecord, KeepsUnknownKeysInStoredOrderAfterTheKnownOnes)
{
    InMemoryKeyValueStore store;
    (void)store.write(saveRecordKey,
        R"({"zeta":1,"level":3,"alpha":{"x":[1,2.5,null],"y":"z"},"settings":{"volume":0.5,"music":false,"lang":"en"},)"
        R"("daily":{"freeze":2,"last":"2026-01-02"},"beta":[]})");
    SaveRecord record = loadSaveRecord(store);
    EXPECT_EQ(record.level, 3);
    EXPECT_FALSE(record.settings.music);
    EXPECT_EQ(record.daily.last, "2026-01-02");

    record.coins += 30;   // any later change: the kept keys ride along with every write
    ASSERT_TRUE(writeSaveRecord(store, record));
    // coins was not stored, so it is the default 100 plus 30. freeze follows the known daily
    // members, volume and lang follow the known settings, and zeta, alpha and beta come after
    // everything known, although level was stored between them.
    EXPECT_EQ(storedText(store),
        R"({"v":1,"level":3,"coins":130,"jar":0,"bonusTotal":0,"words":0,"hints":0,"cleared":0,)"
        R"("daily":{"last":"2026-01-02","wins":0,"streak":0,"best":0,"freeze":2},"run":null,)"
        R"("settings":{"sound":true,"music":false,"volume":0.5,"lang":"en"},"zeta":1,"alpha":{"x":[1,2.5,null],"y":"z"},"beta":[]})");
    EXPECT_EQ(loadSaveRecord(store), record);
    expectRoundTrip(record);
}

TEST(SaveRecord, StoresTheRunOfLevelSixAsItWasPlayed)
{
    SaveRecord record;
    // An empty daily text marks a run of a numbered level, and levels count from 0, so 5 is level
    // six. Finding "earl" also finds the nested "ear", "lear" is a bonus word, and the four cells
    // are those of "earl". The letters keep their shuffled order.
    record.run = StoredRun { "", 5, { { "earl", "ear" }, { "lear" }, testing::cells({ "4,0", "4,1", "4,2", "4,3" }) }, "rela" };
    InMemoryKeyValueStore store;
    ASSERT_TRUE(writeSaveRecord(store, record));
    std::string text = storedText(store);
    // The searched text runs on into "settings", so it also fixes the place of the run among the
    // known keys.
    EXPECT_NE(text.find(R"("run":{"daily":"","level":5,"snap":{"found":["earl","ear"],"bonus":["lear"],)"
                        R"("shown":["4,0","4,1","4,2","4,3"]},"letters":"rela"},"settings")"),
        std::string::npos)
        << text;
    EXPECT_EQ(loadSaveRecord(store), record);
}

// A damaged field costs only itself: `hints` stored beside it always survives.
TEST(SaveRecord, DamagedFieldsFallBackOneByOne)
{
    // Damage is handled in three ways. Whole numbers out of range are clamped for level and jar:
    // 301 gives 300 and -1 gives 0. Counters are not clamped on load, so coins of -5 give the
    // default 100, as do wrong types and fractions. A run is kept whole or dropped whole: one bad
    // word, a missing list, or a level that doesn't fit its daily text loses it. 9007199254740993
    // is 2^53 + 1, which a double rounds to 2^53, so it has to be judged as an integer.
    MergeCase const cases[] = {
        { "coins as text", R"("coins":"250")", [](SaveRecord&) { } },
        { "coins with a fraction", R"("coins":12.5)", [](SaveRecord&) { } },
        { "negative coins", R"("coins":-5)", [](SaveRecord&) { } },
        { "huge coins", R"("coins":1e300)", [](SaveRecord&) { } },
        { "coins past 2^53", R"("coins":9007199254740993)", [](SaveRecord&) { } },
        { "coins past int64", R"("coins":18446744073709551615)", [](SaveRecord&) { } },
        { "negative words past int64", R"("words":-9223372036854775809)", [](SaveRecord&) { } },
        { "cleared as object", R"("cleared":{"n":4})", [](SaveRecord&) { } },
        { "level past the last", R"("level":301)", [](SaveRecord& r) { r.level = 300; } },
        { "level far past the last", R"("level":4000000000)", [](SaveRecord& r) { r.level = 300; } },
        { "negative level", R"("level":-3)", [](SaveRecord& r) { r.level = 0; } },
        { "level as text", R"("level":"12")", [](SaveRecord&) { } },
        { "level with a fraction", R"("level":7.5)", [](SaveRecord&) { } },
        { "jar past full", R"("jar":10)", [](SaveRecord& r) { r.jar = 9; } },
        { "negative jar", R"("jar":-1)", [](SaveRecord& r) { r.jar = 0; } },
        { "jar as flag", R"("jar":true)", [](SaveRecord&) { } },
        { "settings not flags", R"("settings":{"sound":"no","music":0})", [](SaveRecord&) { } },
        { "settings a list", R"("settings":[false,false])", [](SaveRecord&) { } },
        { "one setting damaged", R"("settings":{"sound":false,"music":null})", [](SaveRecord& r) { r.settings.sound = false; } },
        { "daily a number", R"("daily":5)", [](SaveRecord&) { } },
        { "daily members damaged", R"("daily":{"last":7,"wins":-1,"streak":"3","best":2})",
            [](SaveRecord& r) { r.daily.best = 2; } },
        { "run a text", R"("run":"level 5")", [](SaveRecord&) { } },
        { "run a list", R"("run":[])", [](SaveRecord&) { } },
        { "run without snap", R"("run":{"daily":"","level":5,"letters":"rela"})", [](SaveRecord&) { } },
        { "run with snap null", R"("run":{"daily":"","level":5,"snap":null,"letters":"rela"})", [](SaveRecord&) { } },
        { "run without letters", R"("run":{"daily":"","level":5,"snap":{"found":[],"bonus":[],"shown":[]}})", [](SaveRecord&) { } },
        { "run without daily", R"("run":{"level":5,"snap":{"found":[],"bonus":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "run without a list", R"("run":{"daily":"","level":5,"snap":{"found":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "run with a number among words", R"("run":{"daily":"","level":5,"snap":{"found":["earl",42],"bonus":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "run with a list as text", R"("run":{"daily":"","level":5,"snap":{"found":"earl","bonus":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "run with level as text", R"("run":{"daily":"","level":"5","snap":{"found":[],"bonus":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "run of level 300", R"("run":{"daily":"","level":300,"snap":{"found":[],"bonus":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "level run at -1", R"("run":{"daily":"","level":-1,"snap":{"found":[],"bonus":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "daily run with a level", R"("run":{"daily":"2026-03-09","level":4,"snap":{"found":[],"bonus":[],"shown":[]},"letters":"rela"})", [](SaveRecord&) { } },
        { "letters a list", R"("run":{"daily":"","level":5,"snap":{"found":[],"bonus":[],"shown":[]},"letters":["r","e"]})", [](SaveRecord&) { } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRecord expected;
        // 3 differs from the default 0, so a loader that threw away the whole record would be
        // noticed.
        expected.hints = 3;
        c.change(expected);
        // Builds, for example, {"hints":3,"jar":10}. The good member comes first and the damaged
        // one follows it.
        SaveRecord record = loadFrom(std::string(R"({"hints":3,)") + std::string(c.text) + "}");
        EXPECT_EQ(record, expected);
        expectRoundTrip(record);
    }
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Bytes cover the
// full range 0 to 255, including NUL and invalid UTF-8.
std::string junk(std::size_t size)
{
    SplitMix64 generator(20260309);
    std::string text(size, '\0');
    for (auto& c : text)
        c = static_cast<char>(generator.below(256));
    return text;
}

// Builds long or deeply nested texts: repeated("[", 3) gives "[[[", and a two-byte piece taken 1
// << 19 times gives one megabyte.
std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Texts that give the whole defaults. Loading any of them must not crash or hang, and must leave the
// text in the store until the next write replaces it.
TEST(SaveRecord, UnusableTextsGiveTheDefaultsAndStayUntilTheNextWrite)
{
    // The text is an owning std::string because many cases are built at run time and one holds a
    // NUL byte, which would end a plain C string.
    struct Case { char const* name; std::string text; };
    // Several cases contain a readable level of 5, yet the result must be the plain defaults: a
    // text that doesn't parse as a whole contributes nothing. The 65 lists inside a record make 66
    // levels with the record's own object, which is too deep. Nesting of 100,000 could exhaust the
    // stack of a parser that recurses without a limit. In the last case each backslash escapes the
    // next quote, so the first string never closes.
    Case const cases[] = {
        { "not JSON", "level=5" },
        { "cut short", R"({"level":5,"coins":)" },
        { "trailing text", R"({"level":5} x)" },
        { "a NUL byte and text after the record", std::string(R"({"level":5})") + '\0' + "anything" },
        { "a comment", R"({"level":5 /* five */})" },
        { "null", "null" },
        { "a list", "[]" },
        { "a number", "42" },
        { "a text", R"("x")" },
        { "a flag", "true" },
        { "a number overflowing a double", R"({"level":5,"v":1e400})" },
        { "a broken UTF-8 byte", "{\"level\":5,\"note\":\"\xff\"}" },
        { "deep list", repeated("[", 100'000) },
        { "deep objects", repeated(R"({"a":)", 100'000) },
        { "deep inside a good record", R"({"level":5,"x":)" + repeated("[", 65) + repeated("]", 65) + "}" },
        { "deep and closed", repeated("[", 5000) + repeated("]", 5000) },
        { "deep and closed inside a good record",
            R"({"level":5,"x":)" + repeated("[", 100'000) + repeated("]", 100'000) + "}" },
        { "megabytes of junk", junk(3 << 20) },
        { "a megabyte of open strings", repeated("\"\\", 1 << 19) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryKeyValueStore memory;
        // The text is put directly into the wrapped store, so writeCalls counts only what the code
        // under test writes.
        FailingKeyValueStore store(memory);
        (void)memory.write(saveRecordKey, c.text);
        SaveRecord record = loadSaveRecord(store);
        EXPECT_EQ(record, defaultSaveRecord());
        EXPECT_EQ(store.writeCalls, 0);
        // EXPECT_TRUE with == is used instead of EXPECT_EQ, which would print megabytes of text on
        // a failure.
        EXPECT_TRUE(storedText(memory) == c.text) << "the load changed the stored text";
        ASSERT_TRUE(writeSaveRecord(store, record));
        EXPECT_EQ(storedText(memory), defaultText);
    }
}

// Only real nesting counts toward the depth limit; brackets inside texts are letters.
TEST(SaveRecord, KeepsNestingThatARecordCanHold)
{
    // 400 opening brackets, far beyond the depth limit if they were counted.
    std::string brackets = repeated("[{", 200);
    // The note starts with an escaped quote, so a depth count that ignored escapes would think the
    // string had ended and count the brackets after it. The 63 real lists plus the record's object
    // make 64 levels, which must still load.
    std::string quoted = R"({"level":4,"note":"\")" + brackets + R"(","deep":)" + repeated("[", 63) + repeated("]", 63) + "}";
    SaveRecord record = loadFrom(quoted);
    EXPECT_EQ(record.level, 4);
    // The kept value is the decoded text: the escaped quote has become a plain one.
    EXPECT_EQ(record.unknownKeys.at("note"), "\"" + brackets);
    EXPECT_TRUE(record.unknownKeys.contains("deep"));
    expectRoundTrip(record);
}

TEST(SaveRecord, FailingReadGivesTheDefaults)
{
    InMemoryKeyValueStore memory;
    (void)memory.write(saveRecordKey, R"({"level":9,"coins":5})");
    FailingKeyValueStore store(memory);
    store.fault = StoreFault::Reads;
    // A good record is stored, but the failed read must look like a first start and not raise an
    // error.
    EXPECT_EQ(loadSaveRecord(store), defaultSaveRecord());
    // Reads the wrapped store directly, past the fault, to show that the good record is still
    // there for a later load.
    EXPECT_EQ(storedText(memory), R"({"level":9,"coins":5})");
}

TEST(SaveRecord, FailedWriteIsReportedAndTheNextWriteTriesAgain)
{
    InMemoryKeyValueStore memory;
    (void)memory.write(saveRecordKey, "old");
    FailingKeyValueStore store(memory);
    SaveRecord record;
    record.coins = 130;

    store.fault = StoreFault::Writes;
    EXPECT_FALSE(writeSaveRecord(store, record));
    // A failed write leaves the earlier text whole, neither emptied nor partly replaced.
    EXPECT_EQ(storedText(memory), "old");
    EXPECT_EQ(record.coins, 130);

    store.fault = StoreFault::None;
    record.coins = 160;
    EXPECT_TRUE(writeSaveRecord(store, record));
    // The failed attempt counts too, so two calls give exactly two writes: writeSaveRecord does
    // not retry by itself.
    EXPECT_EQ(store.writeCalls, 2);
    EXPECT_EQ(loadSaveRecord(memory), record);
}

TEST(SaveRecord, ResetRestoresEveryDefaultAndKeepsUnknownKeys)
{
    SaveRecord record = loadFrom(
        R"({"v":7,"level":42,"coins":3,"jar":8,"bonusTotal":90,"words":400,"hints":20,"cleared":50,)"
        R"("daily":{"last":"2026-02-01","wins":9,"streak":3,"best":5,"freeze":1},)"
        R"("run":{"daily":"","level":42,"snap":{"found":["ox"],"bonus":[],"shown":["0,0"]},"letters":"xo"},)"
        R"("settings":{"sound":false,"music":false,"volume":0.2},"theme":"dark"})");
    // Without a run loaded here, the null run in the final text would prove nothing about the
    // reset.
    ASSERT_TRUE(record.run);

    resetSaveRecord(record);

    InMemoryKeyValueStore store;
    ASSERT_TRUE(writeSaveRecord(store, record));
    // v goes back to 1 from the stored 7. The unknown keys survive on all three levels: freeze in
    // daily, volume in settings and theme in the record itself.
    EXPECT_EQ(storedText(store),
        R"({"v":1,"level":0,"coins":100,"jar":0,"bonusTotal":0,"words":0,"hints":0,"cleared":0,)"
        R"("daily":{"last":"","wins":0,"streak":0,"best":0,"freeze":1},"run":null,)"
        R"("settings":{"sound":true,"music":true,"volume":0.2},"theme":"dark"})");
}

// Code, not a load, can put a known key's name among the kept ones; the known field must win.
TEST(SaveRecord, KnownFieldsWinOverKeptKeysOfTheSameName)
{
    SaveRecord record;
    record.unknownKeys["coins"] = 999'999;
    record.settings.unknownKeys["sound"] = false;
    // Comparing the whole text shows both that coins stays 100 and sound stays true, and that
    // neither name is written a second time among the kept keys.
    EXPECT_EQ(saveRecordText(record), defaultText);
}

}
}
