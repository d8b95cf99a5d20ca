// The debug hooks' JSON pictures: puzzles in their stored form, runs with their sets in order.
#include "game/core/DebugJson.h"
#include "tests/support/TellingRows.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Compares the JSON with literal text or parsed fragments, so key order, array order and number
// form all count. A placement becomes an array of word, column, row and direction, with 0 for
// across and 1 for down. Runs are pictured after real submissions.
TEST(DebugJson, PuzzlesInTheirStoredForm)
{
    EXPECT_EQ(puzzleDefJson(testing::levelOne).dump(), R"({"l":"top","w":[["top",0,2,0],["pot",2,2,1],["opt",0,0,1]],"b":0})");
    PuzzleDef const rows[] = { testing::levelOne, testing::levelSix };
    auto table = puzzleTableJson(rows);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1]["w"][2], nlohmann::ordered_json::parse(R"(["earl",4,0,1])"));
}

// "earl" also completes "ear", so both appear in found order and three of the five words are left.
// "lear" is a bonus only because the dictionary was loaded first.
TEST(DebugJson, RunsShowTheirSetsInOrder)
{
    Dictionary dictionary;
    dictionary.loadFromText("lear\n");
    PuzzleRun run(testing::levelSix, dictionary);
    run.tryWord("earl");
    run.tryWord("lear");
    auto json = runJson(run);
    EXPECT_EQ(json["found"], nlohmann::ordered_json::parse(R"(["earl","ear"])"));
    EXPECT_EQ(json["bonus"], nlohmann::ordered_json::parse(R"(["lear"])"));
    EXPECT_EQ(json["letters"], nlohmann::ordered_json::parse(R"(["a","e","r","l"])"));
    EXPECT_EQ(json["cells"]["4,3"], "l");
    EXPECT_EQ(json["slots"][2]["cells"], nlohmann::ordered_json::parse(R"(["4,0","4,1","4,2","4,3"])"));
    EXPECT_EQ(json["left"], 3);
    EXPECT_EQ(json["won"], false);
    EXPECT_EQ(pointsJson(std::nullopt), nullptr);
    EXPECT_EQ(pointsJson(std::vector<Point> { { 1.5, 2 } }).dump(), R"([{"x":1.5,"y":2.0}])");
}

}
}
