// Every row of the shipped level and daily tables: record shape, the table invariants, the bonus count
// against the word list, and a bot solve of each row.
#include "game/core/Catalogue.h"
#include "game/core/EmbeddedWordList.h"
#include "game/core/PuzzleRun.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

namespace lexorb {
namespace {

// Rebuilds each puzzle's grid from its placements and checks it independently of the game code,
// then plays the same row through PuzzleRun. The fixture loads the word list once in two forms: a
// plain vector for counting bonus words and a Dictionary for judging words and for the bot. The
// two small helpers reduce spelling questions to letter counts. Separate tests then pin how puzzle
// size grows with the level number and the exact text of six rows.
struct Table {
    std::string_view name;
    std::span<PuzzleDef const> rows;
};

// Expects only a to z, since each letter is used directly as an array index.
std::array<int, 26> letterCounts(std::string_view word)
{
    std::array<int, 26> counts {};
    for (char c : word)
        ++counts[static_cast<std::size_t>(c - 'a')];
    return counts;
}

// The counts arrive by value, so each call spends its own copy of the wheel. With wheel "top",
// "pop" uses up the single p and fails when the second takes the count to -1. The range test comes
// first so that other characters never reach the index.
bool spellable(std::string_view word, std::array<int, 26> available)
{
    for (char c : word)
        if (c < 'a' || c > 'z' || --available[static_cast<std::size_t>(c - 'a')] < 0)
            return false;
    return true;
}

class ContentTables : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the word list is split and loaded a single time, and the
    // tests share the result without changing it.
    static void SetUpTestSuite()
    {
        std::string_view text = content::embeddedWordList();
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('\n', start);
            s_words.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        s_dictionary.loadFromText(text);
    }

    static std::vector<std::string> s_words;
    static Dictionary s_dictionary;
};

std::vector<std::string> ContentTables::s_words;
Dictionary ContentTables::s_dictionary;

TEST_F(ContentTables, EveryRowKeepsTheInvariants)
{
    for (Table table : { Table { "level", levels() }, Table { "daily", dailyPuzzles() } }) {
        for (std::size_t index = 0; index < table.rows.size(); ++index) {
            PuzzleDef const& def = table.rows[index];
            SCOPED_TRACE(std::string(table.name) + " " + std::to_string(index) + " " + std::string(def.l));
            // These size checks are fatal because the code below reads the first placement and
            // would have nothing to read in an empty row.
            ASSERT_GE(def.l.size(), 3u);
            ASSERT_LE(def.l.size(), 7u);
            ASSERT_GE(def.w.size(), 3u);
            ASSERT_LE(def.w.size(), 8u);
            auto wheel = letterCounts(def.l);

            std::set<std::string_view> words;
            std::map<std::pair<int, int>, char> grid;
            // Runs parallel to the placements: entry i holds the cells of word i, which the
            // connection check below relies on.
            std::vector<std::set<std::pair<int, int>>> cellsOf;
            // The minimums start well above the largest coordinate allowed, so the first cell
            // replaces them.
            int minX = 99, minY = 99, maxX = 0, maxY = 0;
            for (Placement const& placement : def.w) {
                cellsOf.emplace_back();
                EXPECT_TRUE(spellable(placement.word, wheel)) << placement.word;
                EXPECT_TRUE(s_dictionary.isWord(placement.word)) << placement.word;
                EXPECT_TRUE(words.insert(placement.word).second) << placement.word << " twice";
                                for (std::size_t a = 0; a < placement.word.size(); ++a) {
                    int x = placement.x + (placement.dir == Direction::Across ? static_cast<int>(a) : 0);
                    int y = placement.y + (placement.dir == Direction::Across ? 0 : static_cast<int>(a));
                    cellsOf.back().insert({ x, y });
                    // An occupied cell keeps its earlier letter and emplace returns that entry, so
                    // the comparison that follows passes for a crossing only when both words agree
                    // on the letter.
                    auto [cell, isNew] = grid.emplace(std::pair { x, y }, placement.word[a]);
                    EXPECT_EQ(cell->second, placement.word[a]) << "clash at " << x << "," << y;
                    minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
            }
            // The grid must touch its left and top edges, leaving no blank margin. With the upper
            // limits below, it fits in eight columns by eight rows.
            EXPECT_EQ(minX, 0);
            EXPECT_EQ(minY, 0);
            EXPECT_LE(maxX, 7);
            EXPECT_LE(maxY, 7);

            Placement const& first = def.w[0];
            EXPECT_EQ(first.dir, Direction::Across);
            // Equal counts mean the first word uses each wheel letter exactly once, so no other
            // word spelled from the wheel can be longer.
            EXPECT_EQ(letterCounts(first.word), wheel) << "first word is not an anagram of l";
            for (Placement const& placement : def.w)
                EXPECT_LE(placement.word.size(), first.word.size());

            // Connected through shared cells.
            std::set<std::size_t> reached { 0 };
            // Grows the set from the first word until a full pass adds nothing. Repeating matters
            // because a word may join only through one that comes later in the table. In level 1,
            // "pot" shares 2,2 with "top" and "opt" shares 0,2, so one pass reaches all three and
            // the next ends the loop.
            for (bool grew = true; grew;) {
                grew = false;
                for (std::size_t i = 0; i < def.w.size(); ++i) {
                    bool joins = !reached.contains(i) && std::any_of(reached.begin(), reached.end(), [&](std::size_t j) {
                        return std::any_of(cellsOf[i].begin(), cellsOf[i].end(), [&](auto const& cell) { return cellsOf[j].contains(cell); });
                    });
                    if (joins)
                        grew = reached.insert(i).second;
                }
            }
            EXPECT_EQ(reached.size(), def.w.size()) << "placements are not all joined";

            int bonusCount = 0;
            // Counts each listed word of three letters or more that the wheel can spell and the
            // grid does not already use. The stored count must change whenever the word list or
            // the placements do.
            for (auto const& word : s_words)
                bonusCount += word.size() >= 3 && spellable(word, wheel) && !words.contains(word);
            EXPECT_EQ(def.b, bonusCount);

            // Each word is found by its own submission, in table order.
            PuzzleRun run(def, s_dictionary);
            // The bot's count leaves out words that an earlier submission already completed, so a
            // nested word must stand before the longer one. In level 6 "ear" precedes "earl"; the
            // other way round, "earl" would complete both and the count would fall one short.
            EXPECT_EQ(botSolve(run), static_cast<int>(def.w.size()));
            EXPECT_TRUE(run.won());
        }
    }
}

TEST_F(ContentTables, ShapesFollowTheDifficultyCurve)
{
    // The first matching limit wins, so level 10 has four letters, level 11 five, level 36 six and
    // level 151 seven.
    auto expectedLetters = [](int levelNumber) {
        return levelNumber <= 2 ? 3u : levelNumber <= 10 ? 4u : levelNumber <= 35 ? 5u : levelNumber <= 150 ? 6u : 7u;
    };
    for (int index = 0; index < levelCount(); ++index) {
        PuzzleDef const& def = levels()[static_cast<std::size_t>(index)];
        int number = index + 1;
        EXPECT_EQ(def.l.size(), expectedLetters(number)) << "level " << number;
        if (number <= 2) {
            EXPECT_EQ(def.w.size(), 3u) << "level " << number;
        }
        if ((number >= 136 && number <= 150) || number >= 251) {
            EXPECT_EQ(def.w.size(), 8u) << "level " << number;
        }
        // True when the wheel already spells the first word as it stands. Only levels 1 and 19 may
        // do so; in the others the player has to rearrange the letters.
        bool inOrder = def.l == def.w[0].word;
        EXPECT_EQ(inOrder, number == 1 || number == 19) << "level " << number;
    }
    for (std::size_t index = 0; index < dailyPuzzles().size(); ++index) {
        PuzzleDef const& def = dailyPuzzles()[index];
        EXPECT_EQ(def.l.size(), 6u) << "daily " << index;
        EXPECT_EQ(def.w.size(), 7u) << "daily " << index;
        bool inOrder = def.l == def.w[0].word;
        EXPECT_EQ(inOrder, index == 336) << "daily " << index;
    }
}

TEST_F(ContentTables, TellingRowsAreExact)
{
    // Flattens a row into one line of text, so a mismatch shows the whole puzzle. Exact rows also
    // catch edits that keep the invariants, such as a moved word or a new wheel order.
    auto row = [](std::span<PuzzleDef const> table, std::size_t index) {
        PuzzleDef const& def = table[index];
        std::string text = std::string(def.l) + " |";
        for (auto const& p : def.w)
            text += " " + std::string(p.word) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + (p.dir == Direction::Down ? " down;" : " across;");
        return text + " b " + std::to_string(def.b);
    };
    EXPECT_EQ(row(levels(), 0), "top | top 0,2 across; pot 2,2 down; opt 0,0 down; b 0");
    EXPECT_EQ(row(levels(), 1), "own | now 1,0 across; own 2,0 down; won 0,2 across; b 0");
    EXPECT_EQ(row(levels(), 2), "adis | said 1,0 across; sad 1,0 down; ads 0,2 across; aid 0,2 down; b 6");
    EXPECT_EQ(row(levels(), 5), "aerl | real 2,1 across; ear 4,0 down; earl 4,0 down; are 2,0 down; era 0,0 across; b 5");
    EXPECT_EQ(row(dailyPuzzles(), 0),
        "cdpiek | picked 1,2 across; kid 4,2 down; pick 1,2 down; ice 0,4 across; pie 5,0 down; deck 6,2 down; pic 3,0 down; b 18");
    EXPECT_EQ(row(dailyPuzzles(), 1),
        "utigar | guitar 0,2 across; rat 3,0 down; rig 3,0 across; gut 1,1 down; art 4,2 down; tag 4,4 across; air 5,4 down; b 25");
}

}
}
