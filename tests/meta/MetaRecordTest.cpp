// The meta record's load: the layered merge over the defaults, damage judged field by field, unknown
// keys carried through every write in their order.
#include "meta/record/MetaRecord.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

TEST(MetaRecord, NewRecordHasTheDefaultsInTheirOrder)
{
    EXPECT_EQ(metaRecordText(MetaRecord {}),
        R"({"v":1,"gems":0,"inv":[],"eq":{},"fx":"auto","daily":{"last":"","step":0,"total":0},"seasons":{},"pend":0,"synced":false,"seq":0})");
}

TEST(MetaRecord, UnusableTextsGiveANewRecord)
{
    for (char const* text : { "", "not json", "null", "[1,2]", "7", "\"text\"", R"({"gems":5})", R"({"v":2,"gems":5})",
             R"({"v":"1","gems":5})", R"({"v":true,"gems":5})", R"({"v":1.5,"gems":5})", "{\"v\":1,\"gems\":5" }) {
        EXPECT_EQ(metaRecordFromText(text), MetaRecord {}) << text;
    }
    EXPECT_EQ(metaRecordFromText(std::string(200, '[') + std::string(200, ']')), MetaRecord {});
}

// What is not JSON text is refused whole, as a JSON library refuses it: bytes that are not UTF-8, an
// escape of half a surrogate pair, anything after the value (a NUL byte included), nesting past the
// limit, a broken byte order mark. The same text without the fault is a usable record.
TEST(MetaRecord, TextThatIsNotJsonIsRefusedWhole)
{
    using namespace std::string_literals;
    struct Case {
        std::string broken;
        std::string sound;
    };
    std::string const deep = std::string(63, '[') + std::string(63, ']');   // 64 levels with the record's own
    std::vector<Case> const cases {
        { "{\"v\":1,\"gems\":5,\"inv\":[\"a\xff\"]}", "{\"v\":1,\"gems\":5,\"inv\":[\"a\xc3\xa9\"]}" },
        { "{\"v\":1,\"gems\":5,\"k\xed\xa0\x80\":1}", "{\"v\":1,\"gems\":5,\"k\xf0\x9f\x98\x80\":1}" },
        { R"({"v":1,"gems":5,"inv":["\udc00"]})", R"({"v":1,"gems":5,"inv":["\ud83d\ude00"]})" },
        { R"({"v":1,"gems":5,"fx":"\ud83d"})", R"({"v":1,"gems":5,"fx":"\u00e9"})" },
        { "{\"v\":1,\"gems\":5}\0"s, "{\"v\":1,\"gems\":5}\n"s },
        { "{\"v\":1,\"gems\":5} {}", "{\"v\":1,\"gems\":5} " },
        { "{\"v\":1,\"gems\":5,\"x\":[" + deep + "]}", "{\"v\":1,\"gems\":5,\"x\":" + deep + "}" },
        { "\xef\xbb{\"v\":1,\"gems\":5}", "\xef\xbb\xbf{\"v\":1,\"gems\":5}" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(metaRecordFromText(c.broken), MetaRecord {}) << c.broken;
        EXPECT_EQ(metaRecordFromText(c.sound).gems, 5) << c.sound;
    }
}

// Kept values are written back as a JSON library writes the same text parsed: numbers of every kind
// and escaped characters included.
TEST(MetaRecord, KeptValuesWriteBackAsParsed)
{
    std::string value = R"([1.5,-0.0,-0,0.1,1e300,2.5e-310,18446744073709551615,18446744073709551616,-9223372036854775808,)"
                        R"(-9223372036854775809,123456789012345678901234567890,0.30000000000000004,7,"\u00e9\ud83d\ude00\n\"",)"
                        // Zeros with exponents, even past a double's range (and such a zero's text inside a
                        // string, which stays text), and values too small for a double.
                        R"(0e300,-0E400,0.000e-310,0e-30,0.0e999,"q\"0e500",1e-400,-2E-400,)"
                        R"({"b":null,"a":true,"b":false}])";
    MetaRecord record = metaRecordFromText(R"({"v":1,"kept":)" + value + "}");
    auto parsed = parseJsonText(value);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(jsonText(record.unknownKeys["kept"]), jsonText(*parsed));
}

TEST(MetaRecord, StoredFieldsAreReadAndWrittenBackUnchanged)
{
    std::string text = R"({"v":1,"gems":340,"inv":["winter-scene","fx-winter"],"eq":{"scene":"winter-scene"},)"
                       R"("fx":"fx-winter","daily":{"last":"2026-12-03","step":3,"total":10},)"
                       R"("seasons":{"autumn-2026":{"pts":40,"free":[0,1],"prem":[]},"winter-2026":{"pts":12,"free":[],"prem":[1]}},)"
                       R"("pend":-25,"synced":true,"seq":7})";
    MetaRecord record = metaRecordFromText(text);
    EXPECT_EQ(record.gems, 340);
    EXPECT_EQ(record.inv, (std::vector<std::string> { "winter-scene", "fx-winter" }));
    ASSERT_NE(record.equippedId("scene"), nullptr);
    EXPECT_EQ(*record.equippedId("scene"), "winter-scene");
    EXPECT_EQ(record.equippedId("letters"), nullptr);
    EXPECT_EQ(record.daily.step, 3);
    ASSERT_NE(record.progress("winter-2026"), nullptr);
    EXPECT_EQ(record.progress("winter-2026")->prem, std::vector<int> { 1 });
    EXPECT_EQ(record.pend, -25);
    EXPECT_EQ(metaRecordText(record), text);
}

TEST(MetaRecord, UnknownKeysSurviveInTheirOrderAtEveryLevel)
{
    std::string text = R"({"zeta":1,"v":1,"alpha":{"x":[1,2]},"gems":5,"daily":{"mood":"sunny","step":2},)"
                       R"("seasons":{"winter-2026":{"bonus":true,"pts":3}}})";
    MetaRecord record = metaRecordFromText(text);
    EXPECT_EQ(metaRecordText(record),
        R"({"v":1,"gems":5,"inv":[],"eq":{},"fx":"auto","daily":{"last":"","step":2,"total":0,"mood":"sunny"},)"
        R"("seasons":{"winter-2026":{"pts":3,"free":[],"prem":[],"bonus":true}},"pend":0,"synced":false,"seq":0,)"
        R"("zeta":1,"alpha":{"x":[1,2]}})");
    // Written and read again, nothing moves.
    EXPECT_EQ(metaRecordText(metaRecordFromText(metaRecordText(record))), metaRecordText(record));
}

TEST(MetaRecord, DailyIsLaidOverItsDefaults)
{
    EXPECT_EQ(metaRecordFromText(R"({"v":1,"gems":9})").daily, DailyState {});
    EXPECT_EQ(metaRecordFromText(R"({"v":1,"daily":{}})").daily, DailyState {});
    EXPECT_EQ(metaRecordFromText(R"({"v":1,"daily":null})").daily, DailyState {});
    DailyState onlyStep = metaRecordFromText(R"({"v":1,"daily":{"step":4}})").daily;
    EXPECT_EQ(onlyStep.step, 4);
    EXPECT_EQ(onlyStep.last, "");
    EXPECT_EQ(onlyStep.total, 0);
}

// A field of the wrong type keeps its default; every other field of the record is kept.
TEST(MetaRecord, AWrongFieldFallsBackAloneAndTheRestIsKept)
{
    struct Case {
        char const* field;
        std::function<bool(MetaRecord const&)> fellBack;
    };
    std::vector<Case> const cases {
        { R"("gems":"340")", [](auto const& r) { return r.gems == 0; } },
        { R"("gems":-5)", [](auto const& r) { return r.gems == 0; } },
        { R"("gems":2.5)", [](auto const& r) { return r.gems == 0; } },
        { R"("gems":1e300)", [](auto const& r) { return r.gems == 0; } },
        { R"("gems":18446744073709551615)", [](auto const& r) { return r.gems == 0; } },
        { R"("inv":{"a":1})", [](auto const& r) { return r.inv.empty(); } },
        { R"("inv":"winter-scene")", [](auto const& r) { return r.inv.empty(); } },
        { R"("inv":["a",3,null,"b","a"])", [](auto const& r) { return r.inv == std::vector<std::string> { "a", "b" }; } },
        { R"("eq":["scene"])", [](auto const& r) { return r.eq.empty(); } },
        { R"("eq":{"scene":7,"letters":"candy-letters"})", [](auto const& r) { return r.eq.size() == 1 && *r.equippedId("letters") == "candy-letters"; } },
        { R"("fx":false)", [](auto const& r) { return r.fx == "auto"; } },
        { R"("daily":"yesterday")", [](auto const& r) { return r.daily == DailyState {}; } },
        { R"("daily":{"step":7,"total":3})", [](auto const& r) { return r.daily.step == 0 && r.daily.total == 3; } },
        { R"("daily":{"step":-1,"last":"2026-01-01"})", [](auto const& r) { return r.daily.step == 0 && r.daily.last == "2026-01-01"; } },
        { R"("daily":{"step":2.5,"last":5})", [](auto const& r) { return r.daily.step == 0 && r.daily.last.empty(); } },
        { R"("seasons":[1,2])", [](auto const& r) { return r.seasons.empty(); } },
        { R"("seasons":{"a-2026":5,"b-2026":{"pts":-4,"free":[0,"1",2,-1,1.5],"prem":"x"}})", [](auto const& r) {
             auto const* b = r.progress("b-2026");
             return r.seasons.size() == 1 && b && b->pts == 0 && b->free == std::vector<int> { 0, 2 } && b->prem.empty();
         } },
        { R"("pend":"-3")", [](auto const& r) { return r.pend == 0; } },
        { R"("synced":1)", [](auto const& r) { return !r.synced; } },
        { R"("seq":-2)", [](auto const& r) { return r.seq == 0; } },
    };
    for (auto const& c : cases) {
        std::string text = std::string(R"({"v":1,"seq":4,"fx":"off","pend":6,"gems":11,"synced":true,)") + c.field + "}";
        MetaRecord record = metaRecordFromText(text);
        EXPECT_TRUE(c.fellBack(record)) << c.field;
        // What the case did not touch came through. (Later duplicates of a key replace earlier ones.)
        std::string field = c.field;
        if (field.find("\"seq\"") == std::string::npos) {
            EXPECT_EQ(record.seq, 4) << c.field;
        }
        if (field.find("\"fx\"") == std::string::npos) {
            EXPECT_EQ(record.fx, "off") << c.field;
        }
        if (field.find("\"gems\"") == std::string::npos) {
            EXPECT_EQ(record.gems, 11) << c.field;
        }
        if (field.find("\"pend\"") == std::string::npos) {
            EXPECT_EQ(record.pend, 6) << c.field;
        }
    }
}

}
}
