// GridGeometry: nesting, covering and the find-in-table-order rule on small hand-made grids.
#include "GridGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Placement across(char const* word, int x, int y) { return Placement { word, x, y, Direction::Across }; }
Placement down(char const* word, int x, int y) { return Placement { word, x, y, Direction::Down }; }

// Level 6 as shipped: "ear" lies inside "earl" on the same column.
std::vector<Placement> nestedGrid()
{
    return { across("real", 2, 1), down("ear", 4, 0), down("earl", 4, 0), down("are", 2, 0), across("era", 0, 0) };
}

// "tot" is covered by three crossing words and lies inside none: set and oat hang from the base,
// one hangs from tot's middle letter.
std::vector<Placement> crossCoveredGrid()
{
    return { across("stone", 0, 0), down("set", 0, 0), down("oat", 2, 0), across("tot", 0, 2), down("one", 1, 2) };
}

std::vector<std::string> wordsOf(std::vector<Placement> const& words)
{
    std::vector<std::string> out;
    for (Placement const& p : words)
        out.push_back(p.word);
    return out;
}

TEST(GridGeometry, LiesInsideOnlyOnTheSameLineAndDirection)
{
    struct Case {
        char const* what;
        Placement inner;
        Placement outer;
        bool inside;
    };
    Case const cases[] = {
        { "prefix on the same column", down("ear", 4, 0), down("earl", 4, 0), true },
        { "suffix on the same row", across("ear", 1, 3), across("pear", 0, 3), true },
        { "same cells, other direction", across("ear", 4, 0), down("earl", 4, 0), false },
        { "neighbouring column", down("ear", 5, 0), down("earl", 4, 0), false },
        { "sticks out past the end", across("ear", 2, 3), across("pear", 0, 3), false },
        { "the longer word is not inside the shorter", down("earl", 4, 0), down("ear", 4, 0), false },
    };
    for (Case const& c : cases)
        EXPECT_EQ(liesInside(c.inner, c.outer), c.inside) << c.what;
}

TEST(GridGeometry, CountsNestedPairsAndCoveredWords)
{
    EXPECT_EQ(countNestedPairs(nestedGrid()), 1);
    EXPECT_EQ(coveredByOthers(nestedGrid()), (std::vector<bool> { false, true, false, false, false }));

    EXPECT_EQ(countNestedPairs(crossCoveredGrid()), 0);
    EXPECT_EQ(coveredByOthers(crossCoveredGrid()), (std::vector<bool> { false, false, false, true, false }));
}

TEST(GridGeometry, DiscoveryNeedsNestedAndCoveredWordsEarly)
{
    EXPECT_FALSE(discoveryFault(nestedGrid()));
    EXPECT_FALSE(discoveryFault(crossCoveredGrid()));

    // "earl" first shows every cell of "ear", which is then found without being submitted.
    std::vector<Placement> containerFirst = nestedGrid();
    std::swap(containerFirst[1], containerFirst[2]);
    ASSERT_TRUE(discoveryFault(containerFirst));
    EXPECT_EQ(containerFirst[*discoveryFault(containerFirst)].word, "ear");

    // Once "one" is found, all of "tot" is shown by the three words crossing it.
    std::vector<Placement> coverersFirst = crossCoveredGrid();
    std::swap(coverersFirst[3], coverersFirst[4]);
    ASSERT_TRUE(discoveryFault(coverersFirst));
    EXPECT_EQ(coverersFirst[*discoveryFault(coverersFirst)].word, "tot");
}

TEST(GridGeometry, OrderForDiscoveryRepairsTheOrderAndKeepsTheBaseFirst)
{
    std::vector<Placement> scrambled = nestedGrid();
    std::swap(scrambled[1], scrambled[2]);
    std::reverse(scrambled.begin() + 1, scrambled.end());
    for (std::vector<Placement> const& given : { scrambled, crossCoveredGrid() }) {
        std::optional<std::vector<Placement>> ordered = orderForDiscovery(given);
        ASSERT_TRUE(ordered);
        EXPECT_EQ(ordered->front(), given.front());
        EXPECT_FALSE(discoveryFault(*ordered));
        std::vector<std::string> before = wordsOf(given), after = wordsOf(*ordered);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }

    // Already fine: left as it is.
    EXPECT_EQ(orderForDiscovery(crossCoveredGrid()), crossCoveredGrid());

    // The first word shows all of a word lying inside it, so no order can work.
    EXPECT_FALSE(orderForDiscovery({ across("planet", 0, 0), across("plan", 0, 0), down("pen", 0, 0) }));
}

TEST(GridGeometry, ConnectionLettersAndBounds)
{
    EXPECT_TRUE(isConnected(nestedGrid()));
    EXPECT_TRUE(lettersAgree(nestedGrid()));
    Bounds const b = boundsOf(nestedGrid());
    EXPECT_EQ(b.minX, 0);
    EXPECT_EQ(b.minY, 0);
    EXPECT_EQ(b.width(), 6);
    EXPECT_EQ(b.height(), 4);

    std::vector<Placement> apart = nestedGrid();
    apart.push_back(across("lea", 0, 6));
    EXPECT_FALSE(isConnected(apart));

    std::vector<Placement> clash = nestedGrid();
    clash.back() = across("ere", 0, 0); // its last letter lands on the "a" of "are"
    EXPECT_FALSE(lettersAgree(clash));
}

TEST(GridGeometry, StrayRunsAreLetterRunsThatAreNoWord)
{
    EXPECT_EQ(countStrayRuns(nestedGrid()), 0);
    EXPECT_EQ(countStrayRuns(crossCoveredGrid()), 0);
    // Stacked rows read "co", "ar" and "te" down the columns.
    EXPECT_EQ(countStrayRuns({ across("cat", 0, 0), across("ore", 0, 1) }), 3);
    // Two words end to end read as one run that is neither.
    EXPECT_EQ(countStrayRuns({ across("cat", 0, 0), across("ore", 3, 0) }), 1);
}

} // namespace
