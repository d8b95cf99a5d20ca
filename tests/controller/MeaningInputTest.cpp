// How the game reaches a word's meaning: a press on a tile of a found word, the "?" key, and the words
// a card steps through; presses and keys the game already gives a meaning keep it.
#include "tests/support/HeadlessGame.h"

#include "game/board/BoardGeometry.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

using testing::HeadlessGame;
using testing::RecordingBoardView;

constexpr int levelOneIndex = 0;     // "top": top, pot, opt
constexpr int levelThreeIndex = 2;   // "adis": said, sad, ads, aid; "dais" is a bonus word

struct Game : HeadlessGame {
    explicit Game(int level = levelOneIndex)
    {
        boot();
        loadWords();
        controller->play(level);
    }
    std::vector<Cell> cellsOf(std::string const& word)
    {
        for (Slot const& slot : run().slots())
            if (slot.word == word)
                return slot.cells;
        ADD_FAILURE() << "no slot " << word;
        return {};
    }
    // A tile of `word` that no other word crosses.
    Cell ownCell(std::string const& word)
    {
        for (Cell cell : cellsOf(word)) {
            int slots = 0;
            for (Slot const& slot : run().slots())
                slots += std::find(slot.cells.begin(), slot.cells.end(), cell) != slot.cells.end();
            if (slots == 1)
                return cell;
        }
        ADD_FAILURE() << "every tile of " << word << " is crossed";
        return {};
    }
    // A tile two words share.
    Cell crossing(std::string const& one, std::string const& other)
    {
        for (Cell cell : cellsOf(one))
            for (Cell theirs : cellsOf(other))
                if (cell == theirs)
                    return cell;
        ADD_FAILURE() << one << " and " << other << " do not cross";
        return {};
    }
    void pressCell(Cell cell)
    {
        Point at = RecordingBoardView::cellCentre(cell);
        controller->pointerDown(at.x, at.y, 1);
        controller->pointerUp();
    }
};

TEST(MeaningInput, APressOnATileOfAFoundWordOpensItsCard)
{
    Game game;
    game.type("top");
    game.pressCell(game.ownCell("opt"));   // not found yet: its tiles are blank
    EXPECT_FALSE(game.ui->meaningOpen());
    game.pressCell({ 40, 40 });            // no tile at all
    EXPECT_FALSE(game.ui->meaningOpen());

    game.pressCell(game.ownCell("top"));
    EXPECT_EQ(game.ui->meaningWord, "top");
    EXPECT_EQ(game.ui->meaningWords, (std::vector<std::string> { "top" }));
    EXPECT_TRUE(game.board->path().empty());   // a tile is no letter: no swipe began
    EXPECT_EQ(game.save().words, 1);

    // Where two found words cross, the tile opens the one found later.
    game.ui->meaningWord.clear();
    game.type("opt");
    game.pressCell(game.crossing("top", "opt"));
    EXPECT_EQ(game.ui->meaningWord, "opt");
    EXPECT_EQ(game.ui->meaningWords, (std::vector<std::string> { "top", "opt" }));
}

TEST(MeaningInput, TheQuestionKeyOpensTheLatestWordAndTheCardTakesTheKeys)
{
    Game game(levelThreeIndex);
    EXPECT_EQ(game.controller->keyDown("?"), KeyOutcome::Default);   // nothing found yet
    EXPECT_FALSE(game.ui->meaningOpen());

    game.type("sad");
    game.type("dais");
    game.type("aid");
    EXPECT_EQ(game.controller->keyDown("?"), KeyOutcome::Suppressed);
    EXPECT_EQ(game.ui->meaningWord, "aid");
    EXPECT_EQ(game.ui->meaningWords, (std::vector<std::string> { "sad", "aid", "dais" }));

    // While it is open, letters spell nothing and Enter submits nothing: the card has the keys.
    game.controller->keyDown("a");
    game.controller->keyDown("Enter");
    EXPECT_TRUE(game.board->path().empty());
    EXPECT_TRUE(game.log.has("ui meaningKey a"));
    EXPECT_TRUE(game.log.has("ui meaningKey Enter"));
    game.controller->keyDown("Escape");
    EXPECT_FALSE(game.ui->meaningOpen());

    // Closed, the keys are the game's again.
    game.type("ads");
    EXPECT_TRUE(game.run().found().contains("ads"));
}

TEST(MeaningInput, TheWheelStillTakesItsPresses)
{
    Game game;
    game.type("top");
    // A press on a letter starts a swipe as before, even with found tiles on the board.
    ASSERT_TRUE(game.swipe("pot"));
    EXPECT_TRUE(game.run().found().contains("pot"));
    EXPECT_FALSE(game.ui->meaningOpen());
}

TEST(BoardGeometry, FindsTheGridSquareUnderAPoint)
{
    BoardGeometry geometry;
    geometry.layoutWheel(400, 800, 1);
    geometry.layoutGrid(3, 3);
    double const gx = geometry.gridX;
    double const gy = geometry.gridY;
    double const cell = geometry.cellSize;
    struct Case {
        double x, y;
        std::optional<Cell> cell;
    } const cases[] = {
        { gx, gy, Cell { 0, 0 } },                                  // the top-left edge belongs to the square
        { gx + cell - 0.01, gy + cell - 0.01, Cell { 0, 0 } },
        { gx + cell, gy, Cell { 1, 0 } },
        { gx + 2.5 * cell, gy + 1.5 * cell, Cell { 2, 1 } },
        { gx - 0.01, gy + 5, std::nullopt },                        // left of the grid
        { gx + 5, gy - 0.01, std::nullopt },                        // above it (the HUD's bar)
        { gx + 3.5 * cell, gy, Cell { 3, 0 } },                     // beyond it: a square with no tile, the run's to judge
    };
    for (auto const& test : cases)
        EXPECT_EQ(geometry.cellAt(test.x, test.y), test.cell) << test.x << "," << test.y;
}

}
}
