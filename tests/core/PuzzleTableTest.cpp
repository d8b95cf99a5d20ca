// The compact puzzle tables: every row of the compiled tables reads back as its JSON source wrote it,
// and a packed table that does not add up is refused, never read past its end.
#include "game/core/Catalogue.h"
#include "game/core/DebugJson.h"
#include "game/core/PuzzleTable.h"
#include "tests/support/EmbeddedPuzzleJson.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace lexorb {
namespace {

TEST(PuzzleTable, CompiledTablesReadBackAsTheirSources)
{
    struct Case { std::string_view name; std::span<PuzzleDef const> rows; std::string_view source; };
    for (auto [name, rows, source] : { Case { "level", levels(), content::levelsJson() },
             Case { "daily", dailyPuzzles(), content::dailyJson() } }) {
        auto expected = nlohmann::ordered_json::parse(source);
        ASSERT_EQ(rows.size(), expected.size()) << name;
        for (std::size_t index = 0; index < rows.size(); ++index)
            EXPECT_EQ(puzzleDefJson(rows[index]), expected[index]) << name << " row " << index;
    }
}

// Two rows by hand: "top" with two words, b 300 (both bytes of b), and "ab" with one word at the far
// corner running down.
constexpr std::string_view fixtureText = "toptoppotabab";
constexpr std::array<std::uint8_t, 18> fixtureShape { 3, 2, 300 & 0xff, 300 >> 8, 3, packed::positionByte(0, 2, Direction::Across),
    3, packed::positionByte(2, 2, Direction::Down), 2, 1, 0, 0, 2, packed::positionByte(7, 7, Direction::Down) };

PackedPuzzleTable fixture() { return { 2, 3, fixtureText, std::span(fixtureShape).first(14) }; }

TEST(PuzzleTable, UnpacksEveryField)
{
    auto table = unpackPuzzleTable(fixture());
    ASSERT_TRUE(table) << table.error().message;
    auto rows = table.value().rows();
    ASSERT_EQ(rows.size(), 2u);
    std::array<Placement, 2> top { { { "top", 0, 2, Direction::Across }, { "pot", 2, 2, Direction::Down } } };
    std::array<Placement, 1> ab { { { "ab", 7, 7, Direction::Down } } };
    EXPECT_EQ(rows[0], (PuzzleDef { "top", top, 300 }));
    EXPECT_EQ(rows[1], (PuzzleDef { "ab", ab, 0 }));

    // Moving the table keeps its rows' views.
    PuzzleTable moved = std::move(table).value();
    EXPECT_EQ(moved.rows()[1], (PuzzleDef { "ab", ab, 0 }));
}

TEST(PuzzleTable, RefusesATableThatDoesNotAddUp)
{
    struct Case { std::string_view what; PackedPuzzleTable packed; std::string_view error; };
    PackedPuzzleTable const good = fixture();
    auto with = [&](auto change) { PackedPuzzleTable packed = good; change(packed); return packed; };
    for (auto const& [what, broken, error] : {
             Case { "shape cut in a header", with([](auto& p) { p.shape = p.shape.first(10); }), "row 1: the shape ends" },
             Case { "shape cut in a placement", with([](auto& p) { p.shape = p.shape.first(13); }), "row 1: the shape ends" },
             Case { "text cut in the letters", with([](auto& p) { p.text = p.text.substr(0, 2); }), "row 0: the text ends" },
             Case { "text cut in a word", with([](auto& p) { p.text = p.text.substr(0, 12); }), "row 1: the text ends" },
             Case { "a row too many", with([](auto& p) { p.rowCount = 3; }), "row 2: the shape ends" },
             Case { "a row too few", with([](auto& p) { p.rowCount = 1; }), "fewer placements" },
             Case { "placements undercounted", with([](auto& p) { p.placementCount = 2; }), "row 1: more placements" },
             Case { "placements overcounted", with([](auto& p) { p.placementCount = 4; }), "fewer placements" },
             Case { "shape left over", with([](auto& p) { p.shape = std::span(fixtureShape); }), "bytes left" },
             Case { "text left over", with([](auto& p) { p.text = "toptoppotababx"; }), "bytes left" },
             Case { "negative counts", with([](auto& p) { p.rowCount = -1; }), "negative" },
         }) {
        auto table = unpackPuzzleTable(broken);
        ASSERT_FALSE(table) << what;
        EXPECT_NE(table.error().message.find(error), std::string::npos) << what << ": " << table.error().message;
    }
}

TEST(PuzzleTable, AnEmptyTableHasNoRows)
{
    auto table = unpackPuzzleTable({});
    ASSERT_TRUE(table);
    EXPECT_TRUE(table.value().rows().empty());
}

}
}
