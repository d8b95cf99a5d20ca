// The frame loop with the real board: an idle game draws nothing and asks for no frames, and what
// the player, the screens, the timers or the window do wakes it for as long as the picture moves.
#include "game/board/BoardCanvas.h"
#include "tests/support/HeadlessGame.h"

#include <functional>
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

    // One display frame later, for the frame the loop asked for; true when the board drew anything.
    // The scale is the frame loop's own, and asking whether the display face is there draws nothing.
    bool frame()
    {
        context.clear();
        time.advance(frameMs);
        time.deliverFrame();
        return context.calls.size() > 1 + context.count("fontAvailable");
    }
    // Frames until the loop asks for none; how many drew. At most 500, so a loop that never rests
    // shows as 500.
    int framesUntilResting()
    {
        int drawn = 0;
        for (int frames = 0; frames < 500 && time.pendingFrames() > 0; ++frames)
            drawn += frame() ? 1 : 0;
        return time.pendingFrames() > 0 ? 500 : drawn;
    }

    BoardCanvas canvas;
};

TEST(FrameLoop, AnIdleGameAsksForNoFramesUntilSomethingChanges)
{
    DrawnGame game;
    EXPECT_EQ(game.framesUntilResting(), 1) << "the menu's scenery, once";
    game.time.advance(60'000);   // the splash and the daily gift's check wake it, and it rests again
    EXPECT_EQ(game.framesUntilResting(), 0);
    EXPECT_EQ(game.time.pendingFrames(), 0u);

    // Sizing the backing store clears it, even to the size it had.
    game.game().resize();
    EXPECT_EQ(game.framesUntilResting(), 1);

    game.game().play(levelOneIndex);
    EXPECT_EQ(game.framesUntilResting(), 1);

    // The word's tiles pop and the bubble acknowledges it for 0.6 s, on every frame of it.
    ASSERT_TRUE(game.swipe("pot"));
    EXPECT_GE(game.framesUntilResting(), 600 / frameMs);
    EXPECT_EQ(game.time.pendingFrames(), 0u);

    // A screen with no backdrop of its own hides the puzzle: the scenery once, then the puzzle once.
    game.ui->screen = "chapters";
    game.ui->actions.screenChanged();
    EXPECT_EQ(game.framesUntilResting(), 1);
    game.ui->screen.clear();
    game.ui->actions.screenChanged();
    ASSERT_TRUE(game.frame());
    EXPECT_GE(game.context.count("fillText"), 3u) << "the wheel's letters, drawn in full";
    EXPECT_EQ(game.framesUntilResting(), 0);
}

TEST(FrameLoop, EverythingThatMayChangeThePictureWakesTheRestingLoop)
{
    struct Case {
        char const* what;
        std::function<void(DrawnGame&)> act;
    };
    Case const cases[] = {
        { "a press on a letter", [](DrawnGame& game) { game.game().pointerDown(game.canvas.letterPos(0).x, game.canvas.letterPos(0).y, 1); } },
        { "a pointer move", [](DrawnGame& game) { game.game().pointerMove(5, 5); } },
        { "a release", [](DrawnGame& game) { game.game().pointerUp(); } },
        { "a typed letter", [](DrawnGame& game) { game.game().keyDown("t"); } },
        { "a resize", [](DrawnGame& game) { game.game().resize(); } },
        { "the page shown again", [](DrawnGame& game) { game.game().visibilityChanged(Visibility::Visible); } },
        { "a screen shown", [](DrawnGame& game) { game.ui->actions.screenChanged(); } },
        { "the first level's tip, after its delay", [](DrawnGame& game) { game.time.advance(600); } },
        { "a hint", [](DrawnGame& game) { game.game().hint(); } },
        { "a shuffle", [](DrawnGame& game) { game.game().shuffle(); } },
        { "new scenery", [](DrawnGame& game) { game.game().apply("scene", std::nullopt); } },
        { "the shop closed", [](DrawnGame& game) { game.game().onClose(); } },
        { "a record written by script", [](DrawnGame& game) { game.game().replaceSave(game.save()); } },
        { "the menu", [](DrawnGame& game) { game.game().goToMenu(); } },
        { "a submitted word", [](DrawnGame& game) { game.game().submit(); } },
    };
    for (Case const& row : cases) {
        SCOPED_TRACE(row.what);
        DrawnGame game;
        game.game().play(levelOneIndex);
        ASSERT_EQ(game.framesUntilResting(), 1);
        row.act(game);
        EXPECT_EQ(game.time.pendingFrames(), 1u);
        game.game().pointerUp();   // a held press keeps the loop running
        EXPECT_LT(game.framesUntilResting(), 500) << "and rests again once the picture is still";
    }
}

}
}
