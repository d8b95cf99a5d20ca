// The rules of one puzzle: judging words, finding nested and covered words, hints, shuffle, snapshots.
#include "game/core/PuzzleRun.h"
#include "tests/support/Cells.h"
#include "tests/support/ScriptedRandomSource.h"
#include "tests/support/TellingRows.h"

#include <gtest/gtest.h>

namespace lexorb {

void PrintTo(Verdict verdict, std::ostream* out) { *out << verdictName(verdict); }

namespace {

using testing::cell;
using testing::cells;
using testing::levelOne;
using testing::levelSix;
using testing::levelThree;

Dictionary loadedDictionary(std::string text)
{
    Dictionary dictionary;
    dictionary.loadFromText(std::move(text));
    return dictionary;
}

TEST(PuzzleRun, BuildsSlotsAndCellsFromPlacements)
{
    Dictionary dictionary;
    PuzzleRun run(levelSix, dictionary);

    EXPECT_EQ(run.letters(), "aerl");
    ASSERT_EQ(run.slots().size(), 5u);
    EXPECT_EQ(run.slots()[0], (Slot { "real", 2, 1, Direction::Across, cells({ "2,1", "3,1", "4,1", "5,1" }) }));
    EXPECT_EQ(run.slots()[2], (Slot { "earl", 4, 0, Direction::Down, cells({ "4,0", "4,1", "4,2", "4,3" }) }));
    EXPECT_EQ(run.width(), 6);
    EXPECT_EQ(run.height(), 4);
    // A crossing keeps its first place in the cell order.
    ASSERT_GE(run.cells().size(), 5u);
    EXPECT_EQ(run.cells()[0], (std::pair<Cell, char> { cell("2,1"), 'r' }));
    EXPECT_EQ(run.cells()[2], (std::pair<Cell, char> { cell("4,1"), 'a' }));
    EXPECT_EQ(run.letterAt(cell("2,0")), 'a');
    EXPECT_EQ(run.letterAt(cell("0,1")), std::nullopt);
    EXPECT_EQ(run.cells().size(), 11u);
    EXPECT_EQ(run.left(), 5);
    EXPECT_FALSE(run.won());
}

TEST(PuzzleRun, CanMakeIsMultisetContainment)
{
    Dictionary dictionary;
    PuzzleRun run(levelThree, dictionary);   // a d i s
    struct Case { std::string_view word; bool makeable; };
    for (auto [word, makeable] : { Case { "said", true }, Case { "dis", true }, Case { "", true },
             Case { "dad", false }, Case { "saids", false }, Case { "sadx", false }, Case { "SAID", false } })
        EXPECT_EQ(run.canMake(word), makeable) << word;
}

TEST(PuzzleRun, JudgesWordsInOrder)
{
    Dictionary dictionary = loadedDictionary("aids\nais\ndais\ndis\nids\nsadi\nsaid\nad\n");
    PuzzleRun run(levelThree, dictionary);
    struct Step { std::string_view word; Verdict verdict; };
    Step steps[] = {
        { "ad", Verdict::Short },          // a real word, but too short for any kind
        { "SAID", Verdict::Word },         // any case
        { "said", Verdict::Again },
        { "dais", Verdict::Bonus },
        { "Dais", Verdict::BonusAgain },
        { "said", Verdict::Again },        // a crossword word is never a bonus word
        { "sadd", Verdict::Nope },         // not on the wheel
        { "dsia", Verdict::Nope },         // on the wheel, not a word
        { "sad", Verdict::Word },          // shares its first cell with "said" but runs down
    };
    for (auto [word, verdict] : steps)
        EXPECT_EQ(run.tryWord(word), verdict) << word;
    EXPECT_EQ(run.bonus().items(), std::vector<std::string> { "dais" });
}

TEST(PuzzleRun, NestedWordIsFoundWithTheLongerOne)
{
    Dictionary dictionary;
    PuzzleRun run(levelSix, dictionary);
    EXPECT_EQ(run.tryWord("earl"), Verdict::Word);
    EXPECT_TRUE(run.found().contains("ear"));
    EXPECT_EQ(run.left(), 3);
    EXPECT_EQ(run.tryWord("ear"), Verdict::Again);
    EXPECT_EQ(run.tryWord("EARL"), Verdict::Again);
    EXPECT_EQ(run.tryWord("reals"), Verdict::Nope);   // no s on the wheel, whatever the dictionary holds
}

TEST(PuzzleRun, BonusWordsNeedTheDictionaryAndAreNotRememberedBeforeIt)
{
    Dictionary dictionary;
    PuzzleRun run(levelThree, dictionary);
    EXPECT_EQ(run.tryWord("said"), Verdict::Word);   // crossword words need no dictionary
    EXPECT_EQ(run.tryWord("dais"), Verdict::Nope);
    dictionary.loadFromText("dais\n");
    EXPECT_EQ(run.tryWord("dais"), Verdict::Bonus);
    EXPECT_EQ(run.tryWord("dais"), Verdict::BonusAgain);
}

TEST(PuzzleRun, OddInputGetsAVerdict)
{
    Dictionary dictionary = loadedDictionary("dais\nsaid\n");
    PuzzleRun run(levelThree, dictionary);
    struct Case { std::string word; Verdict verdict; };
    Case cases[] = {
        { "", Verdict::Short },
        { "é", Verdict::Short },                  // one character in two bytes
        { "éé", Verdict::Short },
        { "ééé", Verdict::Nope },
        { "said ", Verdict::Nope },
        { "sa\nid", Verdict::Nope },
        { std::string("da\0s", 4), Verdict::Nope },
        { "dais\n", Verdict::Nope },
        { std::string(1 << 20, 'a'), Verdict::Nope },
        { "1234", Verdict::Nope },
    };
    for (auto const& [word, verdict] : cases)
        EXPECT_EQ(run.tryWord(word), verdict) << word.substr(0, 12);
    EXPECT_EQ(run.found().size(), 0u);
    EXPECT_EQ(run.bonus().size(), 0u);
}

TEST(PuzzleRun, LetterHintsGoToTheWordClosestToCompletion)
{
    Dictionary dictionary;
    PuzzleRun run(levelOne, dictionary);
    std::vector<Cell> revealed;
    while (auto key = run.hintLetter())
        revealed.push_back(*key);
    EXPECT_EQ(revealed, cells({ "0,2", "1,2", "2,2", "2,3", "2,4", "0,0", "0,1" }));
    EXPECT_EQ(run.found().items(), (std::vector<std::string> { "top", "pot", "opt" }));
    EXPECT_TRUE(run.won());
    EXPECT_EQ(run.shown().size(), 7u);
}

TEST(PuzzleRun, LetterHintCanCompleteTwoWords)
{
    Dictionary dictionary;
    PuzzleRun run(levelOne, dictionary);
    run.tryWord("top");
    run.tryWord("opt");
    // pot's cells: 2,2 shown by top, then 2,3 and 2,4.
    EXPECT_EQ(run.hintLetter(), cell("2,3"));
    EXPECT_FALSE(run.won());
    EXPECT_EQ(run.hintLetter(), cell("2,4"));
    EXPECT_TRUE(run.won());
    EXPECT_EQ(run.hintLetter(), std::nullopt);
    EXPECT_EQ(run.tryWord("pot"), Verdict::Again);
}

TEST(PuzzleRun, WordHintsRevealShortestFirst)
{
    Dictionary dictionary;
    PuzzleRun run(levelSix, dictionary);
    std::vector<std::string> revealed;
    while (auto slot = run.hintWord())
        revealed.push_back(slot->word);
    // earl was not completed by "ear": its last cell (4,3) shows only when earl itself is revealed.
    EXPECT_EQ(revealed, (std::vector<std::string> { "ear", "are", "era", "real", "earl" }));
    EXPECT_TRUE(run.won());
}

TEST(PuzzleRun, ShuffleLeavesTheStartingOrder)
{
    Dictionary dictionary;
    {
        testing::ScriptedRandomSource alwaysLow({ 0.0 });
        PuzzleRun run(levelOne, dictionary);
        run.shuffle(alwaysLow);
        EXPECT_EQ(run.letters(), "opt");   // one pass: top → pot (2↔0) → opt (1↔0)
        EXPECT_EQ(alwaysLow.calls, 2);
    }
    {
        // j = i on every draw: each pass gives "top" again, so it gives up after 20.
        testing::ScriptedRandomSource alwaysHigh({ 0.999 });
        PuzzleRun run(levelOne, dictionary);
        run.shuffle(alwaysHigh);
        EXPECT_EQ(run.letters(), "top");
        EXPECT_EQ(alwaysHigh.calls, 40);
    }
    {
        // The comparison is with the starting order, not with the order shown before the call: the
        // second shuffle leaves "opt" as it was and still stops after one pass.
        testing::ScriptedRandomSource draws({ 0.0, 0.0, 0.999, 0.999, 0.999, 0.999 });
        PuzzleRun run(levelOne, dictionary);
        run.shuffle(draws);
        run.shuffle(draws);
        EXPECT_EQ(run.letters(), "opt");
        EXPECT_EQ(draws.calls, 4);
    }
}

TEST(PuzzleRun, ShuffleSurvivesAFaultySource)
{
    Dictionary dictionary;
    for (double bad : { -3.0, 1.0, 7.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        testing::ScriptedRandomSource source({ bad });
        PuzzleRun run(levelSix, dictionary);
        run.shuffle(source);
        std::string sorted = run.letters();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "aelr") << bad;
    }
}

TEST(PuzzleRun, SnapshotRestoresIntoAFreshRun)
{
    Dictionary dictionary = loadedDictionary("lear\n");
    PuzzleRun played(levelSix, dictionary);
    played.tryWord("earl");
    played.tryWord("lear");
    auto hinted = played.hintLetter();
    ASSERT_TRUE(hinted);

    RunSnapshot snapshot = played.snapshot();
    EXPECT_EQ(snapshot.found, (std::vector<std::string> { "earl", "ear" }));
    EXPECT_EQ(snapshot.bonus, std::vector<std::string> { "lear" });

    PuzzleRun restored(levelSix, dictionary);
    restored.restore(snapshot);
    EXPECT_EQ(restored.snapshot(), snapshot);
    EXPECT_EQ(restored.left(), played.left());
}

TEST(PuzzleRun, RestoreKeepsOnlyWhatBelongs)
{
    Dictionary dictionary;
    PuzzleRun run(levelSix, dictionary);
    run.restore({ .found = { "top", "opt", "real" },
        .bonus = { "zzz", "lear" },
        .shown = cells({ "0,2", "1,2", "2,2", "9,9" }) });
    EXPECT_EQ(run.found().items(), std::vector<std::string> { "real" });
    EXPECT_EQ(run.bonus().items(), (std::vector<std::string> { "zzz", "lear" }));   // taken unchecked
    EXPECT_EQ(run.shown().items(), cells({ "2,1", "3,1", "4,1", "5,1", "2,2" }));
}

// A cell has one key: stored runs and the debug hooks write "column,row" in plain decimals, and
// nothing else reads back as a cell.
TEST(Cell, KeysReadOnlyTheFormTheyAreWrittenIn)
{
    EXPECT_EQ(cellKey(Cell { 2, 0 }), "2,0");
    EXPECT_EQ(cellKey(Cell { 12, 107 }), "12,107");
    EXPECT_EQ(parseCellKey("12,107"), (Cell { 12, 107 }));
    EXPECT_EQ(parseCellKey("0,0"), (Cell { 0, 0 }));
    for (std::string_view bad : { "", ",", "2", "2,", ",0", "02,2", " 2,0", "2,0,", "2,0 ", "-1,0", "+1,0", "a,b", "2;0",
             "99999999999,0" })
        EXPECT_EQ(parseCellKey(bad), std::nullopt) << bad;
}

TEST(PuzzleRun, RestoreCompletesWordsFilledByShownCells)
{
    Dictionary dictionary;
    PuzzleRun run(levelOne, dictionary);
    run.restore({ .found = {}, .bonus = {}, .shown = cells({ "0,2", "1,2", "2,2" }) });
    EXPECT_EQ(run.found().items(), std::vector<std::string> { "top" });
}

TEST(BotSolve, FindsEveryWordOfATellingRow)
{
    Dictionary dictionary;
    for (PuzzleDef def : { levelOne, levelThree, levelSix }) {
        PuzzleRun run(def, dictionary);
        EXPECT_EQ(botSolve(run), static_cast<int>(def.w.size())) << def.l;
        EXPECT_TRUE(run.won());
    }
}

TEST(BotSolve, CountsOnlyWordsFoundByTheirOwnSubmission)
{
    // "ear" after "earl" was already completed, so it is not counted.
    static constexpr std::array<Placement, 2> placements { { { "earl", 0, 0, Direction::Across }, { "ear", 0, 0, Direction::Across } } };
    Dictionary dictionary;
    PuzzleRun run(PuzzleDef { "earl", placements, 0 }, dictionary);
    EXPECT_EQ(botSolve(run), 1);
    EXPECT_TRUE(run.won());
}

TEST(Verdict, NamesRoundTrip)
{
    for (auto verdict : { Verdict::Short, Verdict::Word, Verdict::Again, Verdict::Bonus, Verdict::BonusAgain, Verdict::Nope })
        EXPECT_EQ(verdictFromName(verdictName(verdict)), verdict);
    EXPECT_EQ(verdictName(Verdict::BonusAgain), "bonus-again");
    EXPECT_EQ(verdictFromName("Bonus"), std::nullopt);
}

}
}
