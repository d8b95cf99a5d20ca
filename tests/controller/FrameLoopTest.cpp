// The frame loop with the real board: an idle game draws nothing while its frames keep coming, and
// what the player, the screens or the window do brings the picture back for as long as it moves.
#include "game/board/BoardCanvas.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

constexpr int levelOneIndex = 0;   // "top": top, pot, opt
constexpr int frameMs = 16;

struct DrawnGame : testing::HeadlessGame {
    DrawnGame()
    {
        boardInUse = &canvas;
        boot();
        loadWords();
    }

    // One display frame later; true when the board drew anything. The scale is the frame loop's own,
    // and asking whether the display face is there draws nothing.
    bool frame()
    {
        context.clear();
        time.advance(frameMs);
        time.deliverFrame();
        return context.calls.size() - 1 > context.count("fontAvailable");
    }
    // Frames until one draws nothing; how many drew.
    int framesUntilSettled()
    {
        int drawn = 0;
        while (drawn < 500 && frame())
            ++drawn;
        return drawn;
    }

    BoardCanvas canvas;
};

TEST(FrameLoop, AnIdleGameDrawsNothingWhileItsFramesKeepComing)
{
    DrawnGame game;
    EXPECT_EQ(game.framesUntilSettled(), 1) << "the menu's scenery, once";
    for (int i = 0; i < 30; ++i) {
        ASSERT_FALSE(game.frame());
        ASSERT_EQ(game.time.pendingFrames(), 1u) << "the loop runs on";
    }

    // Sizing the backing store clears it, even to the size it had.
    game.game().resize();
    EXPECT_EQ(game.framesUntilSettled(), 1);

    game.game().play(levelOneIndex);
    EXPECT_EQ(game.framesUntilSettled(), 1);

    // The word's tiles pop and the bubble acknowledges it for 0.6 s, on every frame of it.
    ASSERT_TRUE(game.swipe("pot"));
    EXPECT_GE(game.framesUntilSettled(), 600 / frameMs);
    for (int i = 0; i < 30; ++i)
        ASSERT_FALSE(game.frame());

    // A screen with no backdrop of its own hides the puzzle: the scenery once, then the puzzle once.
    game.ui->screen = "chapters";
    EXPECT_EQ(game.framesUntilSettled(), 1);
    game.ui->screen.clear();
    ASSERT_TRUE(game.frame());
    EXPECT_GE(game.context.count("fillText"), 3u) << "the wheel's letters, drawn in full";
    EXPECT_FALSE(game.frame());
}

}
}
