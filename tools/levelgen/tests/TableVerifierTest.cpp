// TableVerifier and TableWriter: a sound table passes, and each way a row can go wrong is named.
#include "TableVerifier.h"
#include "TableWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

Placement across(char const* word, int x, int y) { return Placement { word, x, y, Direction::Across }; }
Placement down(char const* word, int x, int y) { return Placement { word, x, y, Direction::Down }; }

// Gives each test a small word pool loaded from temporary files, and a table with a matching plan
// that passes. Tests of faults change copies of that pair, so a fault comes from the change alone.
class TableVerifierRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir()) / "levelgen_verifier";
        fs::create_directories(m_dir / "scowl");
        // The list must stay sorted and without duplicates, or the pool refuses to load. New words
        // can also upset the table: "aerl" spells ale, are, ear, earl, era and real, of which five
        // are placed, so b is 1. The stream is a temporary, closed at the end of the statement and
        // so before the load.
        std::ofstream(m_dir / "words.txt", std::ios::binary) << "ale\nare\near\nearl\nera\nnet\nnote\nreal\ntoe\n";
        // At least one size list must exist for the load to succeed. Words absent from it, such as
        // "note", still pass the verifier.
        std::ofstream(m_dir / "scowl/english-words.10", std::ios::binary) << "are\near\n";
        std::string error;
        m_pool = WordPool::load(m_dir / "words.txt", m_dir / "scowl", error);
        ASSERT_TRUE(m_pool) << error;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // In each row l holds the letters of the first word in another order: "tnoe" for "note",
    // "aerl" for "real".
    static std::vector<PuzzleDef> table()
    {
        return {
            PuzzleDef { "tnoe", { across("note", 0, 0), down("net", 0, 0), down("toe", 2, 0) }, 0 },
            // "ale" is the one bonus word this list leaves.
            PuzzleDef { "aerl",
                { across("real", 2, 1), down("ear", 4, 0), down("earl", 4, 0), down("are", 2, 0), across("era", 0, 0) },
                1 },
        };
    }

    // Plans pair with table rows by position, so the two lists must change together.
    static std::vector<RowPlan> plan()
    {
        RowPlan small;
        small.letters = 4;
        small.words = 3;
        RowPlan larger = small;
        larger.words = 5;
        return { small, larger };
    }

    std::vector<std::string> faults(std::vector<PuzzleDef> const& rows, std::vector<RowPlan> const& rowPlans) const
    {
        return TableVerifier(*m_pool).verify("sample", rows, rowPlans).faults;
    }

    fs::path m_dir;
    std::optional<WordPool> m_pool;
};

TEST_F(TableVerifierRows, ASoundTablePassesAndIsCounted)
{
    Verdict const verdict = TableVerifier(*m_pool).verify("sample", table(), plan());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(verdict.faults.empty()) << verdict.faults.front();
    // "ear" and "earl" both start at column 4, row 0 and run down. That makes the one nested pair,
    // and "ear" the one covered word.
    EXPECT_EQ(verdict.stats.nestedPairs, 1);
    EXPECT_EQ(verdict.stats.coveredWords, 1);
    EXPECT_EQ(verdict.stats.bMin, 0);
    EXPECT_EQ(verdict.stats.bMax, 1);
    EXPECT_TRUE(verdict.stats.wheelIsFirstWord.empty());
}

TEST_F(TableVerifierRows, EachBrokenRuleIsReported)
{
    struct Case {
        char const* fault;
        std::function<void(std::vector<PuzzleDef>&, std::vector<RowPlan>&)> breakIt;
    };
    // The text is a part of the expected fault message. With x = 1, "era" puts its r on column 2,
    // row 0, where "are" has its a. "aers" has no l for "real", while "aerll" still spells all the
    // words but has a letter too many.
    Case const cases[] = {
        { "b is", [](auto& t, auto&) { t[1].b = 2; } },
        { "already found when its turn comes", [](auto& t, auto&) { std::swap(t[1].w[1], t[1].w[2]); } },
        { "not in the word list", [](auto& t, auto&) { t[1].w[4].word = "rea"; } },
        { "cannot be spelled", [](auto& t, auto&) { t[1].l = "aers"; } },
        { "not an anagram", [](auto& t, auto&) { t[1].l = "aerll"; } },
        { "starts as the first word", [](auto& t, auto&) { t[1].l = "real"; } },
        { "should start as the first word", [](auto&, auto& p) { p[1].wheelIsBase = true; } },
        { "occurs twice", [](auto& t, auto&) { t[1].w[4] = t[1].w[3]; } },
        { "different letters in one cell", [](auto& t, auto&) { t[1].w[4].x = 1; } },
        { "not all joined", [](auto& t, auto&) { t[1].w[4].y = 5; } },
        { "column 0 and row 0",
            [](auto& t, auto&) {
                // Moving the whole row down keeps its crossings intact and leaves only row 0
                // empty.
                for (Placement& p : t[0].w)
                    ++p.y;
            } },
        { "does not run across", [](auto& t, auto&) { t[0].w[0].dir = Direction::Down; } },
        { "planned 4", [](auto&, auto& p) { p[1].words = 4; } },
        { "repeats an earlier row",
            [](auto& t, auto& p) {
                // The plan is copied along with the row, so five words are still what the first
                // row is planned to have.
                t[0] = t[1];
                p[0] = p[1];
            } },
        { "fewer words than the row before",
            [](auto& t, auto& p) {
                // Rows and plans swap together, so each row still fits its plan and only the drop
                // from five words to three is wrong.
                std::swap(t[0], t[1]);
                std::swap(p[0], p[1]);
            } },
        { "rows, planned", [](auto&, auto& p) { p.push_back(p.back()); } },
    };
    for (Case const& c : cases) {
        std::vector<PuzzleDef> rows = table();
        std::vector<RowPlan> rowPlans = plan();
        c.breakIt(rows, rowPlans);
        std::vector<std::string> const found = faults(rows, rowPlans);
        // One change may break several rules, so the expected fault may stand anywhere in the
        // list.
        bool const named = std::any_of(
            found.begin(), found.end(), [&](std::string const& f) { return f.find(c.fault) != std::string::npos; });
        EXPECT_TRUE(named) << "expected a fault containing '" << c.fault << "', got " << found.size() << " faults"
                           << (found.empty() ? std::string() : ", first: " + found.front());
    }
}

// The text is compared exactly, spaces included. The last number of a word is 0 for across and 1
// for down, and a comma follows each row but the last.
TEST(TableWriter, WritesOneRowPerLineInTheShippedSpelling)
{
    std::vector<PuzzleDef> const rows {
        PuzzleDef { "top", { across("top", 0, 2), down("pot", 2, 2), down("opt", 0, 0) }, 0 },
        PuzzleDef { "own", { across("now", 1, 0), down("own", 2, 0), across("won", 0, 2) }, 12 },
    };
    EXPECT_EQ(renderTable(rows),
        "[\n"
        "{\"l\": \"top\", \"w\": [[\"top\", 0, 2, 0], [\"pot\", 2, 2, 1], [\"opt\", 0, 0, 1]], \"b\": 0},\n"
        "{\"l\": \"own\", \"w\": [[\"now\", 1, 0, 0], [\"own\", 2, 0, 1], [\"won\", 0, 2, 0]], \"b\": 12}\n"
        "]\n");
}

} // namespace
