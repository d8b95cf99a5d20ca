// WordPool: reading the word list and the scowl size lists, and the spelling questions of a wheel.
#include "WordPool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class WordPoolFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir())
            / ("levelgen_pool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "scowl");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void write(fs::path const& file, std::string const& text)
    {
        std::ofstream out(m_dir / file, std::ios::binary);
        out << text;
    }

    std::optional<WordPool> load(std::string& error)
    {
        return WordPool::load(m_dir / "words.txt", m_dir / "scowl", error);
    }

    fs::path m_dir;
};

TEST_F(WordPoolFiles, CommonnessIsTheSmallestSizeListAndOddLinesAreSkipped)
{
    write("words.txt", "ate\neat\nidiot\nlate\ntale\ntea\nteal\n");
    // Capitals, apostrophes and Latin-1 letters never match the list; nor may they break the read.
    write("scowl/english-words.10", "Eat\neat's\ncaf\xe9\ntea\n");
    write("scowl/english-words.20", "eat\ntea\nidiot\n");
    write("scowl/american-words.35", "late\r\n");
    std::string error;
    std::optional<WordPool> pool = load(error);
    ASSERT_TRUE(pool) << error;

    struct Case {
        char const* word;
        int scowlSize;
        bool crosswordOk;
    };
    Case const cases[] = {
        { "tea", 10, true }, { "eat", 20, true }, { "late", 35, true }, // from the american list, its line ending in CR
        { "idiot", 20, false }, // common, but kept off the grid
        { "teal", 0, false }, // in no size list read
    };
    for (Case const& c : cases) {
        PoolWord const* w = pool->find(c.word);
        ASSERT_TRUE(w) << c.word;
        EXPECT_EQ(w->scowlSize, c.scowlSize) << c.word;
        EXPECT_EQ(w->crosswordOk, c.crosswordOk) << c.word;
    }
    EXPECT_FALSE(pool->contains("eats"));
}

TEST_F(WordPoolFiles, SpellingCountsRespectHowOftenALetterOccurs)
{
    write("words.txt", "eel\neels\nlee\nlees\nsee\nseel\nsel\n");
    write("scowl/english-words.10", "eel\nsee\n");
    std::string error;
    std::optional<WordPool> pool = load(error);
    ASSERT_TRUE(pool) << error;

    // One e short of "see", "eel", "eels", "lee", "lees" and "seel".
    EXPECT_EQ(pool->countSpellable(countLetters("sel")), 1);
    EXPECT_EQ(pool->countSpellable(countLetters("eels")), 7);
    std::vector<PoolWord const*> const grid = pool->crosswordWordsFrom(countLetters("eels"), 10);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0]->text, "eel");
    EXPECT_EQ(grid[1]->text, "see");
}

TEST_F(WordPoolFiles, RefusesAListOutOfShape)
{
    write("scowl/english-words.10", "tea\n");
    struct Case {
        char const* what;
        char const* list;
    };
    Case const cases[] = {
        { "unsorted", "tea\neat\n" },
        { "duplicate", "eat\neat\n" },
        { "capital", "Eat\n" },
        { "too long", "eat\nteaspoon\n" },
        { "too short", "at\n" },
    };
    for (Case const& c : cases) {
        write("words.txt", c.list);
        std::string error;
        EXPECT_FALSE(load(error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    write("words.txt", "eat\n");
    fs::remove(m_dir / "scowl/english-words.10");
    std::string error;
    EXPECT_FALSE(load(error)) << "no size list at all";
}

} // namespace
