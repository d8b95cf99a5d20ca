// CrosswordBuilder: every grid it returns keeps the rules a shipped row is held to, meets a
// reachable nesting goal, and depends on nothing but its seed.
#include "CrosswordBuilder.h"
#include "GridGeometry.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each word can be spelled from the letters of "planet", and the shared 20 leaves only the
// spelling to tell them apart. "plan" begins both "plane" and "plant", which makes nested pairs
// reachable. "planet" itself is left out, as it is passed as the base.
std::vector<Candidate> planetWords()
{
    std::vector<Candidate> out;
    for (char const* w : { "plan", "plane", "plant", "pant", "pale", "leap", "tape", "neat", "lane", "late", "ant",
             "tan", "pat", "tap", "net", "ten", "pen", "lap", "ape", "eat", "tea", "ate", "pet", "let", "lent" })
        out.push_back(Candidate { w, 20 });
    return out;
}

TEST(CrosswordBuilder, GridsKeepTheRulesAndMeetReachableGoals)
{
    std::vector<Candidate> const candidates = planetWords();
    std::set<std::string> known;
    for (Candidate const& c : candidates)
        known.insert(c.word);

    CrosswordBuilder const builder(40);
    // The word count includes the base, so { 5, 0, 0 } asks for "planet" and four candidates. The
    // second number is how many pairs must lie one inside the other.
    BuildGoal const goals[] = { { 5, 0, 0 }, { 7, 1, 0 }, { 8, 2, 0 }, { 8, 0, 0 } };
    for (BuildGoal const& goal : goals) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("goal " + std::to_string(goal.wordCount) + "/" + std::to_string(goal.nestedPairs) + " seed "
                + std::to_string(seed));
            std::optional<BuiltGrid> grid = builder.build("planet", candidates, goal, seed);
            // An ASSERT leaves the whole test, so the grid is not dereferenced when empty, and
            // later seeds and goals are skipped.
            ASSERT_TRUE(grid);
            std::vector<Placement> const& words = grid->words;
            ASSERT_EQ(static_cast<int>(words.size()), goal.wordCount);
            // The expected placement borrows the actual x and y, so only the word and its
            // direction are tested. The base need not sit at the origin: a down word crossing it
            // below its first letter pushes it to a lower row.
            EXPECT_EQ(words.front(), (Placement { "planet", words.front().x, words.front().y, Direction::Across }));
            std::set<std::string> seen;
            // Starts after the base, which is not in the candidate list and would fail the lookup.
            for (std::size_t i = 1; i < words.size(); ++i) {
                EXPECT_TRUE(known.count(words[i].word)) << words[i].word;
                EXPECT_TRUE(seen.insert(words[i].word).second) << words[i].word << " twice";
            }
            EXPECT_TRUE(lettersAgree(words));
            EXPECT_TRUE(isConnected(words));
            Bounds const b = boundsOf(words);
            EXPECT_EQ(b.minX, 0);
            EXPECT_EQ(b.minY, 0);
            EXPECT_LE(b.width(), 8);
            EXPECT_LE(b.height(), 8);
            EXPECT_FALSE(discoveryFault(words));
            EXPECT_EQ(countStrayRuns(words), 0);
            // The grid's own count is checked against a fresh one, then against the goal exactly:
            // a goal of 0 also fails on a surplus pair.
            EXPECT_EQ(grid->nestedPairs, countNestedPairs(words));
            EXPECT_EQ(grid->nestedPairs, goal.nestedPairs);
            EXPECT_EQ(grid->goalMiss, 0);
        }
    }
}

TEST(CrosswordBuilder, SameSeedSameGridOtherSeedOtherGrid)
{
    std::vector<Candidate> const candidates = planetWords();
    CrosswordBuilder const builder(30);
    BuildGoal const goal { 7, 1, 0 };
    // Both calls with seed 42 go to the same builder, so anything carried over from one build to
    // the next would show as a difference.
    std::optional<BuiltGrid> const a = builder.build("planet", candidates, goal, 42);
    std::optional<BuiltGrid> const b = builder.build("planet", candidates, goal, 42);
    std::optional<BuiltGrid> const c = builder.build("planet", candidates, goal, 43);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->words, b->words);
    EXPECT_NE(a->words, c->words);
}

TEST(CrosswordBuilder, NoGridWhenTooFewWordsCross)
{
    // "zoo" shares no letter with the base, so two words can never be joined to it.
    CrosswordBuilder const builder(10);
    // "zoo" does not cross "ant" either, so the largest joined grid is "planet" with "ant": two
    // words, one short of the three asked for.
    std::vector<Candidate> const candidates { { "ant", 20 }, { "zoo", 20 } };
    EXPECT_FALSE(builder.build("planet", candidates, BuildGoal { 3, 0, 0 }, 7));
}

} // namespace
