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

// Checks the unpacking of puzzle tables from two sides. The compiled level and daily rows are
// turned into JSON and compared with their parsed source texts. The other tests pack a small table
// of two rows by hand, as shape bytes plus one run of text: it is unpacked and compared field by
// field, then altered one way at a time so that unpackPuzzleTable has to answer with a particular
// error.
TEST(PuzzleTable, CompiledTablesReadBackAsTheirSources)
{
    struct Case { std::string_view name; std::span<PuzzleDef const> rows; std::string_view source; };
    for (auto [name, rows, source] : { Case { "level", levels(), content::levelsJson() },
             Case { "daily", dailyPuzzles(), content::dailyJson() } }) {
        auto expected = nlohmann::ordered_json::parse(source);
        // The loop needs equal sizes: expected is not const, so indexing it past its end would
        // append nulls to the array instead of failing.
        ASSERT_EQ(rows.size(), expected.size()) << name;
        for (std::size_t index = 0; index < rows.size(); ++index)
            EXPECT_EQ(puzzleDefJson(rows[index]), expected[index]) << name << " row " << index;
    }
}

// Two rows by hand: "top" with two words and b 300 (both bytes of b), and "ab" with one word at the
// far corner running down.
constexpr std::string_view fixtureText = "toptoppotabab";
// Four header bytes a row give the letter count, the placement count and b, low byte first: 300
// becomes 44 and 1, read back as 44 + 256. Two rows and three placements make 2 * 4 + 3 lengths +
// 3 positions = 14 bytes.
std::vector<std::uint8_t> fixtureShape()
{
    return { 3, 2, 300 & 0xff, 300 >> 8, 2, 1, 0, 0,   // headers
        3, 3, 2,                                       // word lengths
        packed::positionByte(0, 2, Direction::Across), packed::positionByte(2, 2, Direction::Down),
        packed::positionByte(7, 7, Direction::Down) };
}

TEST(PuzzleTable, UnpacksEveryField)
{
    auto shape = fixtureShape();
    auto table = unpackPuzzleTable({ 2, 3, fixtureText, shape });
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
    struct Case {
        std::string_view what;
        void (*change)(PackedPuzzleTable&, std::vector<std::uint8_t>&);
        std::string_view error;
    };
    // Changing a count inside the shape keeps it at 14 bytes, so the row checks have to catch it:
    // with shape[1] = 3, row 0 takes top, pot and ab, and nothing is left for row 1. Text cut to
    // 12 characters covers 3 + 3 + 3 + 2 = 11, then the last ab lacks one.
    Case const cases[] {
        { "shape a byte short", [](auto&, auto& shape) { shape.pop_back(); }, "not what the counts make" },
        { "shape a byte long", [](auto&, auto& shape) { shape.push_back(0); }, "not what the counts make" },
        { "a row more than the shape", [](auto& p, auto&) { p.rowCount = 3; }, "not what the counts make" },
        { "text cut in the letters", [](auto& p, auto&) { p.text = "to"; }, "row 0: the text ends" },
        { "text cut in a word", [](auto& p, auto&) { p.text = p.text.substr(0, 12); }, "row 1: the text ends" },
        { "text left over", [](auto& p, auto&) { p.text = "toptoppotababx"; }, "text left after the last row" },
        { "a row takes another's placements", [](auto&, auto& shape) { shape[1] = 3; }, "row 1: more placements" },
        { "a row counts too few", [](auto&, auto& shape) { shape[5] = 0; }, "fewer placements" },
        { "negative counts", [](auto& p, auto&) { p.rowCount = -1; }, "negative" },
    };
    for (auto const& [what, change, error] : cases) {
        auto shape = fixtureShape();
        PackedPuzzleTable broken { 2, 3, fixtureText, {} };
        change(broken, shape);
        // The view is set after the change, since pop_back and push_back alter the size and may
        // move the bytes.
        broken.shape = shape;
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
