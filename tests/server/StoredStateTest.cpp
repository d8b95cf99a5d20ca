// The stored game state read and written without a JSON tree, held to the JSON way it replaces: every
// text reads to the same state or the same error as through gameStateFromColumns, and every state is
// written byte for byte as dump() writes it.
#include "base/SplitMix64.h"
#include "server/sync/StoredStateReader.h"
#include "server/sync/StoredStateWriter.h"
#include "server/sync/Exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lexorb::server {
namespace {

// The sync answer as a JSON tree, the way it was written before it was written directly.
nlohmann::json answerJson(ExchangeAnswer const& answer)
{
    // The order of the members here does not matter: nlohmann::json keeps an object's keys sorted,
    // so dump() gives applied, daily, gems, inv, seasons. answerText() has to write them in that
    // order to match.
    return { { "gems", answer.gems }, { "applied", answer.applied }, { "inv", invToJson(answer.state) },
        { "seasons", seasonsToJson(answer.state) }, { "daily", dailyToJson(answer.state) } };
}

// The three columns of an empty state in their written form. They are the defaults of the table's
// cases below, so they must stay texts the direct reader takes: a stray space in one would turn
// every case expecting a direct read into a failure.
std::string const emptyInv = "[]";
std::string const emptySeasons = "{}";
std::string const emptyDaily = R"({"last":"","step":0,"total":0})";

// Flattens an outcome to one text, so that a single comparison covers state against state, error
// against error and one against the other, and a failure prints both sides. The error's message is
// part of it, so two readers that refuse a text for different reasons do not count as equal.
std::string outcomeText(Result<GameState> const& outcome)
{
    if (!outcome)
        return "error: " + outcome.error().message;
    GameState const& state = outcome.value();
    return invToJson(state).dump() + " " + seasonsToJson(state).dump() + " " + dailyToJson(state).dump();
}

// The same state, or the same error, as the JSON tree gives; and the direct reading, where it gives a
// state, gives that one.
void expectReadAsTheTreeReads(std::string_view inv, std::string_view seasons, std::string_view daily, std::string const& what)
{
    // The tree's outcome is the reference, whatever it is: nothing here says whether a text ought
    // to be accepted. readStoredState() must agree on every text, while readWrittenState() may
    // decline one by returning nothing.
    Result<GameState> expected = gameStateFromColumns(inv, seasons, daily);
    Result<GameState> read = readStoredState(inv, seasons, daily);
    EXPECT_EQ(outcomeText(read), outcomeText(expected)) << what;
    // Compares the states themselves as well, since their texts show only what the JSON form
    // carries. Both must hold a state before value() may be asked of them; a mismatch of state and
    // error has already failed above.
    if (read && expected) {
        EXPECT_TRUE(read.value() == expected.value()) << what;
    }
    if (auto direct = readWrittenState(inv, seasons, daily)) {
        // Taking a text the tree refuses is the worst the direct reader could do, so it gets its
        // own message. The assertion also leaves this helper before expected.value() is asked for
        // a state that is not there; the calling test runs on.
        ASSERT_TRUE(expected.isOk()) << what << ": read directly, refused by the tree";
        EXPECT_TRUE(*direct == expected.value()) << what;
    }
}

// An id of exactly `length` characters: numbered("item", 7, 40) is "item7-" and 34 times x. A
// length too short for the stem and the digits cuts the number, and ids meant to be distinct could
// then be equal.
std::string numbered(char const* stem, int number, std::size_t length)
{
    std::string id = stem + std::to_string(number) + "-";
    id.resize(length, 'x');
    return id;
}

// `items` distinct ids, and before them a copy of the one numbered `repeatedFirst`, if any.
std::string inventoryOf(int items, std::size_t length = 40, int repeatedFirst = -1)
{
    // The copy comes on top of `items`, so inventoryOf(511, 40, 150) has 512 entries, 511 of them
    // distinct, and just fits, while inventoryOf(512, 40, 300) has 513 and does not. The copy
    // stands at the front, so the entry a reader has to drop is the later one, at index 151 in the
    // first example.
    std::vector<std::string> ids;
    if (repeatedFirst >= 0)
        ids.push_back(numbered("item", repeatedFirst, length));
    for (int i = 0; i < items; ++i)
        ids.push_back(numbered("item", i, length));
    return nlohmann::json(ids).dump();
}

// An object of `count` seasons that all carry the same progress, which is pasted in as it is and
// so must itself be JSON in the written form if the direct reader is to take the text.
std::string seasonsOf(int count, std::string const& progress = R"({"free":[0,1],"prem":[],"pts":5})")
{
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        char key[32];
        // The zeros keep the keys ascending as text: "s009-2026" comes before "s010-2026", whereas
        // "s10-2026" would sort before "s9-2026". The direct reader leaves seasons in another
        // order to the tree, so without the padding the case of 256 seasons would no longer be
        // read directly.
        std::snprintf(key, sizeof key, "s%03d-2026", i);
        text += (i > 0 ? ",\"" : "\"") + std::string(key) + "\":" + progress;
    }
    return text + "}";
}

// The same tier `count` times over, which tests the bound on entries rather than on distinct
// tiers: 100 copies of tier 7 are read directly, 101 are not, though either list names a single
// tier.
std::string tiersOf(int count, int tier)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "," : "") + std::to_string(tier);
    return text + "]";
}

// Only `last` is put in quotes. `step` and `total` go in as raw text, so that a case can pass what
// no integer argument could express, such as -0, 01, a number past 64 bits or a quoted "1".
std::string dailyOf(std::string const& last, std::string const& step, std::string const& total)
{
    return R"({"last":")" + last + R"(","step":)" + step + R"(,"total":)" + total + "}";
}

TEST(StoredState, ReadsEveryTextAsTheJsonTreeDoes)
{
    // Passed does not mean refused: the tree may still read such a text to a state, as it does
    // with mere white space. The table records only which way a text goes; what comes of it is
    // settled by comparison with the tree.
    enum class Direct { Read, Passed };   // whether the direct reader takes the text or leaves it to the tree
    struct Case {
        char const* what;
        // A case sets just the columns it is about. The others stay in the written form, so a text
        // that is passed on is passed on because of the column named.
        std::string inv { emptyInv }, seasons { emptySeasons }, daily { emptyDaily };
        Direct direct { Direct::Read };
    };
    std::string const winter = R"({"winter-2026":{"free":[0,1],"prem":[],"pts":5}})";
    // Most bounds come as a pair, the last value read directly and the first one passed on: 512
    // and 513 items, tier 99 and 100, 1000000000 and 1000000001 points. The text with a NUL byte
    // needs its explicit length of 6, five characters of JSON and the NUL, because a string built
    // from the literal alone would end before it.
    std::vector<Case> const cases {
        // The written form, up to and just past every bound.
        { .what = "an empty state" },
        { .what = "one item", .inv = R"(["winter-scene"])" },
        { .what = "a full inventory", .inv = inventoryOf(512, 64) },
        { .what = "one item too many", .inv = inventoryOf(513), .direct = Direct::Passed },
        { .what = "one entry too many, though a repeat", .inv = inventoryOf(512, 40, 300), .direct = Direct::Passed },
        { .what = "repeated items keep the first", .inv = R"(["b","a","b","c","a"])" },
        { .what = "repeats in a long list", .inv = inventoryOf(511, 40, 150) },
        { .what = "an id of 64 characters", .inv = "[\"" + std::string(64, 'a') + "\"]" },
        { .what = "an id of 65 characters", .inv = "[\"" + std::string(65, 'a') + "\"]", .direct = Direct::Passed },
        { .what = "an empty id", .inv = R"([""])", .direct = Direct::Passed },
        { .what = "an id starting with a hyphen", .inv = R"(["-a"])", .direct = Direct::Passed },
        { .what = "one season", .seasons = winter },
        { .what = "256 seasons", .seasons = seasonsOf(256) },
        { .what = "257 seasons", .seasons = seasonsOf(257), .direct = Direct::Passed },
        { .what = "a season key without a year", .seasons = R"({"winter":{"free":[],"prem":[],"pts":0}})", .direct = Direct::Passed },
        { .what = "a season id of 25 characters", .seasons = "{\"" + std::string(25, 'w') + "-2026\":{\"free\":[],\"prem\":[],\"pts\":0}}",
            .direct = Direct::Passed },
        { .what = "repeated tiers keep the first", .seasons = R"({"winter-2026":{"free":[3,1,3,1],"prem":[0,0],"pts":5}})" },
        { .what = "100 tier entries", .seasons = R"({"winter-2026":{"free":)" + tiersOf(100, 7) + R"(,"prem":[],"pts":0}})" },
        { .what = "101 tier entries", .seasons = R"({"winter-2026":{"free":[],"prem":)" + tiersOf(101, 7) + R"(,"pts":0}})",
            .direct = Direct::Passed },
        { .what = "tier 99", .seasons = R"({"winter-2026":{"free":[99],"prem":[0],"pts":0}})" },
        { .what = "tier 100", .seasons = R"({"winter-2026":{"free":[],"prem":[100],"pts":0}})", .direct = Direct::Passed },
        { .what = "the most points", .seasons = R"({"winter-2026":{"free":[],"prem":[],"pts":1000000000}})" },
        { .what = "a point too many", .seasons = R"({"winter-2026":{"free":[],"prem":[],"pts":1000000001}})", .direct = Direct::Passed },
        { .what = "eleven digits of points", .seasons = R"({"winter-2026":{"free":[],"prem":[],"pts":10000000000}})", .direct = Direct::Passed },
        { .what = "a calendar", .daily = dailyOf("2026-12-10", "6", "1000000000") },
        { .what = "step 7", .daily = dailyOf("2026-12-10", "7", "1"), .direct = Direct::Passed },
        { .what = "a gift too many", .daily = dailyOf("2026-12-10", "1", "1000000001"), .direct = Direct::Passed },
        { .what = "month 13", .daily = dailyOf("2026-13-10", "1", "1"), .direct = Direct::Passed },
        { .what = "a day without hyphens", .daily = dailyOf("20261210", "1", "1"), .direct = Direct::Passed },
        // Other forms of valid JSON, which the tree reads, most of them to a state.
        { .what = "white space", .inv = R"([ "a" ,"b"])", .direct = Direct::Passed },
        { .what = "a line feed at the end", .seasons = winter + "\n", .direct = Direct::Passed },
        { .what = "white space in the calendar", .daily = R"({"last": "","step":0,"total":0})", .direct = Direct::Passed },
        { .what = "calendar fields in another order", .daily = R"({"step":1,"last":"2026-12-10","total":1})", .direct = Direct::Passed },
        { .what = "season members in another order", .seasons = R"({"winter-2026":{"pts":5,"free":[0],"prem":[]}})",
            .direct = Direct::Passed },
        { .what = "seasons in another order",
            .seasons = R"({"winter-2026":{"free":[],"prem":[],"pts":1},"spring-2026":{"free":[],"prem":[],"pts":2}})", .direct = Direct::Passed },
        { .what = "a season twice",
            .seasons = R"({"winter-2026":{"free":[],"prem":[],"pts":1},"winter-2026":{"free":[2],"prem":[],"pts":2}})", .direct = Direct::Passed },
        { .what = "season members missing", .seasons = R"({"winter-2026":{"pts":5}})", .direct = Direct::Passed },
        { .what = "a calendar with no fields", .daily = "{}", .direct = Direct::Passed },
        { .what = "a calendar field more", .daily = R"({"last":"","step":0,"total":0,"streak":3})", .direct = Direct::Passed },
        { .what = "a season member more", .seasons = R"({"winter-2026":{"free":[],"prem":[],"pts":0,"x":[1]}})", .direct = Direct::Passed },
        { .what = "an escaped letter", .inv = R"(["\u0061"])", .direct = Direct::Passed },
        { .what = "an escaped hyphen in a day", .daily = R"({"last":"2026\u002d12-10","step":0,"total":0})", .direct = Direct::Passed },
        { .what = "an escaped quote", .inv = R"(["a\"b"])", .direct = Direct::Passed },
        { .what = "minus zero", .daily = dailyOf("", "-0", "0"), .direct = Direct::Passed },
        { .what = "a negative number", .daily = dailyOf("", "0", "-1"), .direct = Direct::Passed },
        { .what = "1.0", .seasons = R"({"winter-2026":{"free":[1.0],"prem":[],"pts":0}})", .direct = Direct::Passed },
        { .what = "1e3", .seasons = R"({"winter-2026":{"free":[],"prem":[],"pts":1e3}})", .direct = Direct::Passed },
        { .what = "a number past 64 bits", .daily = dailyOf("", "0", "99999999999999999999"), .direct = Direct::Passed },
        { .what = "a number of 2^64", .daily = dailyOf("", "0", "18446744073709551616"), .direct = Direct::Passed },
        { .what = "a number as text", .daily = dailyOf("", "\"1\"", "0"), .direct = Direct::Passed },
        { .what = "a non-ASCII id", .inv = "[\"caf\xc3\xa9\"]", .direct = Direct::Passed },
        { .what = "null for the inventory", .inv = "null", .direct = Direct::Passed },
        { .what = "a list for the seasons", .seasons = "[]", .direct = Direct::Passed },
        { .what = "a list in the inventory", .inv = R"([["a"]])", .direct = Direct::Passed },
        { .what = "a season of a list", .seasons = R"({"winter-2026":[]})", .direct = Direct::Passed },
        { .what = "nested junk for a day", .daily = R"({"last":{"a":[[[{}]]]},"step":0,"total":0})", .direct = Direct::Passed },
        // Texts that are not JSON, or not within the reader's bounds.
        { .what = "an empty text", .inv = "", .direct = Direct::Passed },
        { .what = "a leading zero", .daily = dailyOf("", "01", "0"), .direct = Direct::Passed },
        { .what = "a truncated inventory", .inv = R"(["a")", .direct = Direct::Passed },
        { .what = "truncated tiers", .seasons = R"({"winter-2026":{"free":[0)", .direct = Direct::Passed },
        { .what = "a truncated calendar", .daily = R"({"last":"","step":0,"total":0)", .direct = Direct::Passed },
        { .what = "a second value after", .inv = R"(["a"]["b"])", .direct = Direct::Passed },
        { .what = "a NUL byte after", .inv = std::string("[\"a\"]\0", 6), .direct = Direct::Passed },
        { .what = "bytes that are not UTF-8", .inv = "[\"\xff\xfe\"]", .direct = Direct::Passed },
        { .what = "nesting past the bound", .inv = std::string(20, '[') + std::string(20, ']'), .direct = Direct::Passed },
        { .what = "a trailing comma", .inv = R"(["a",])", .direct = Direct::Passed },
        // Which error wins when columns differ: a text that is not JSON over a state that is damaged.
        { .what = "a damaged inventory beside seasons that are not JSON", .inv = R"(["-a"])", .seasons = "{", .direct = Direct::Passed },
    };
    for (Case const& c : cases) {
        expectReadAsTheTreeReads(c.inv, c.seasons, c.daily, c.what);
        // Checks the path as well as the result. A direct reader that declined everything would
        // pass the comparison above, since the tree would then do all the work; here it fails on
        // every case marked Read.
        EXPECT_EQ(readWrittenState(c.inv, c.seasons, c.daily).has_value(), c.direct == Direct::Read) << c.what;
    }
}

// Ids and keys of every length the bounds allow, drawn from their whole alphabet; lists up to their bounds.
std::string someId(SplitMix64& random, std::size_t shortest, std::size_t longest)
{
    static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789-";
    // Both ends are included: the + 1 is there because below(n) stays under n. `shortest` must be
    // at least 1, as front() is asked of the id below, and no more than `longest`, or the unsigned
    // difference wraps around.
    std::string id(shortest + random.below(static_cast<std::uint32_t>(longest - shortest + 1)), 'a');
    for (char& c : id)
        c = alphabet[random.below(static_cast<std::uint32_t>(alphabet.size()))];
    // An id may hold hyphens but not start with one; the table above has "-a" passed on by the
    // direct reader. Replacing the first character keeps the length that was drawn.
    if (id.front() == '-')
        id.front() = 'z';
    return id;
}

std::vector<int> someTiers(SplitMix64& random)
{
    std::vector<int> tiers;
    // A quarter of the lists draw up to 100 tiers, the rest up to 5. Repeats are dropped below, so
    // a list often ends up shorter: 100 draws from 100 tiers leave about 63.
    std::uint32_t count = random.below(4) == 0 ? random.below(101) : random.below(6);
    for (std::uint32_t i = 0; i < count; ++i) {
        int tier = static_cast<int>(random.below(100));
        // The tiers must be distinct because reading keeps only the first of repeated ones; a
        // state with a repeat would not equal itself once written and read back.
        if (std::find(tiers.begin(), tiers.end(), tier) == tiers.end())
            tiers.push_back(tier);
    }
    return tiers;
}

// A number from 0 to `highest`, with each end given a quarter of the draws because a plain draw
// from a large range would hardly ever hit them. `highest` must not be negative, and must be below
// INT64_MAX, since 1 is added to it.
std::int64_t someCount(SplitMix64& random, std::int64_t highest)
{
    switch (random.below(4)) {
    case 0: return 0;
    case 1: return highest;
    default: return static_cast<std::int64_t>(random.next() % static_cast<std::uint64_t>(highest + 1));
    }
}

GameState someState(SplitMix64& random)
{
    GameState state;
    // A third of the states draw 505 to 512 ids, near or at the inventory's bound, the others
    // fewer than 40. Ids drawn twice are left out, for the same reason as repeated tiers, so the
    // inventory can be a little smaller.
    std::uint32_t items = random.below(3) == 0 ? 512 - random.below(8) : random.below(40);
    for (std::uint32_t i = 0; i < items; ++i) {
        std::string id = someId(random, 1, 64);
        if (std::find(state.inv.begin(), state.inv.end(), id) == state.inv.end())
            state.inv.push_back(std::move(id));
    }
    std::uint32_t seasons = random.below(4) == 0 ? 256 : random.below(12);
    // A key drawn twice overwrites the earlier season, so 256 is the most there can be and the
    // bound is kept. The id part has at most 24 characters before the hyphen and the year; the
    // table has one of 25 passed on.
    for (std::uint32_t i = 0; i < seasons; ++i)
        state.seasons[someId(random, 2, 24) + "-" + std::to_string(2000 + random.below(100))] =
            SeasonProgress { someCount(random, GameStateLimits::maxCount), someTiers(random), someTiers(random) };
    if (random.below(4) != 0) {
        char day[16];
        // The day runs to 31 whatever the month, so 2026-02-31 can come up, and the round trip
        // below expects the direct reader to take it. States that skip this block keep the default
        // calendar.
        std::snprintf(day, sizeof day, "%04u-%02u-%02u", 2000 + random.below(100), 1 + random.below(12), 1 + random.below(31));
        state.daily = { day, static_cast<int>(someCount(random, 6)), someCount(random, GameStateLimits::maxCount) };
    }
    return state;
}

TEST(StoredState, WritesWhatDumpWritesAndReadsItBack)
{
    constexpr std::uint64_t seed = 20261210;
    SplitMix64 random(seed);
    for (int round = 0; round < 300; ++round) {
        GameState state = someState(random);
        // The order of the checks tells a fault in writing from one in reading: the texts are
        // first held to dump(), so when the reading back fails after that, the reader is the one
        // to look at.
        std::string inv = storedInvText(state), seasons = storedSeasonsText(state), daily = storedDailyText(state);
        ASSERT_EQ(inv, invToJson(state).dump()) << "seed " << seed << ", round " << round;
        ASSERT_EQ(seasons, seasonsToJson(state).dump()) << "seed " << seed << ", round " << round;
        ASSERT_EQ(daily, dailyToJson(state).dump()) << "seed " << seed << ", round " << round;
        auto read = readWrittenState(inv, seasons, daily);
        ASSERT_TRUE(read.has_value()) << "seed " << seed << ", round " << round << ": written, then not read directly";
        ASSERT_TRUE(*read == state) << "seed " << seed << ", round " << round;
        // The sync answer around it, too.
        ExchangeAnswer answer { static_cast<std::int64_t>(random.next() % 100000) - (round % 7 == 0 ? 0 : 1), state, round % 3 != 0 };
        // Gems run from 0 to 99999 in every seventh round and from -1 to 99998 in the others, and
        // `applied` is false in every third, so both of its values are written.
        ASSERT_EQ(answerText(answer), answerJson(answer).dump()) << "seed " << seed << ", round " << round;
    }
}

// States no exchange makes (the stores write only checked ones), written as dump() writes them all the
// same: each odd string alone, as an item, a season key and a day, and numbers past every bound.
TEST(StoredState, WritesStatesOutsideTheBoundsAsDumpDoes)
{
    // The ends of the integer types are the hard numbers for a writer that makes its own digits:
    // INT64_MIN has no positive counterpart in its type, so it cannot simply be negated and
    // printed after a minus sign.
    std::vector<GameState> states {
        { {}, { { "winter-2026", { -5, { -1, 1000 }, {} } } }, { "2026-12-10", -7, -1 } },
        { {}, { { "winter-2026", { INT64_MIN, {}, { INT32_MIN, INT32_MAX } } } }, { "", INT32_MIN, INT64_MAX } },
    };
    for (std::string odd : { "a\"b", "back\\slash", "tab\t", "line\n", "\x01", "del\x7f", "caf\xc3\xa9", "", " ~" }) {
        states.push_back({ { odd }, {}, {} });
        states.push_back({ {}, { { odd, {} } }, {} });
        states.push_back({ {}, {}, { odd, 0, 0 } });
    }
    // Only the writing is compared; these texts are not read back, as most lie outside what the
    // direct reader takes.
    for (GameState const& state : states) {
        EXPECT_EQ(storedInvText(state), invToJson(state).dump());
        EXPECT_EQ(storedSeasonsText(state), seasonsToJson(state).dump());
        EXPECT_EQ(storedDailyText(state), dailyToJson(state).dump());
    }
}

// Written texts damaged at random, a byte at a time: whatever comes of them (most are refused, some
// still JSON and some still in the written form), they read as through the tree.
TEST(StoredState, ReadsDamagedTextsAsTheJsonTreeDoes)
{
    constexpr std::uint64_t seed = 7041;
    SplitMix64 random(seed);
    // Mostly bytes that mean something in JSON: white space, brackets, quotes, the backslash, and
    // the signs, digits and exponents of numbers. The last two cannot stand alone in UTF-8, so
    // they damage the encoding rather than the syntax.
    static constexpr std::string_view bytes = " \t\n{}[],:\"\\-.+eEu0123456789az\xff\xc3";
    for (int round = 0; round < 3000; ++round) {
        GameState state = someState(random);
        std::string texts[] = { storedInvText(state), storedSeasonsText(state), storedDailyText(state) };
        // A reference, so the edits reach the array that is handed to the comparison. One column
        // takes all one to three edits and the other two stay as written.
        std::string& damaged = texts[random.below(3)];
        for (std::uint32_t change = 0, changes = 1 + random.below(3); change < changes; ++change) {
            // The position may equal the size, which lets an insertion append and also keeps the
            // argument of below() at 1 or more once the text has been cut to nothing. Overwriting
            // and erasing need a byte to act on, so they do nothing there.
            std::size_t at = random.below(static_cast<std::uint32_t>(damaged.size() + 1));
            char byte = bytes[random.below(static_cast<std::uint32_t>(bytes.size()))];
            switch (random.below(4)) {
            case 0: damaged.insert(at, 1, byte); break;
            case 1: if (at < damaged.size()) damaged[at] = byte; break;
            case 2: if (at < damaged.size()) damaged.erase(at, 1); break;
            default: damaged.resize(at); break;
            }
        }
        expectReadAsTheTreeReads(texts[0], texts[1], texts[2], "seed " + std::to_string(seed) + ", round " + std::to_string(round));
        // Stops at the first round that fails, whose seed and round number are in the message. An
        // assertion in the helper leaves only the helper, so without this the loop would go on and
        // bury that round under later ones.
        if (HasFailure())
            return;
    }
}

}
}
