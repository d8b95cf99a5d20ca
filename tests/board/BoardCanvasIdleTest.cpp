// The board at rest: a frame that would draw exactly what the surface shows draws nothing at all,
// and every change of what a frame reads, or any motion, brings full frames back until it settles.
#include "game/board/BoardCanvas.h"
#include "tests/support/RecordingDrawingContext.h"
#include "tests/support/TellingRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace lexorb {
namespace {

using testing::levelSix;
using testing::RecordingDrawingContext;

ChapterTheme const meadow { "Meadow", { "#7cc8f0", "#d9f2ff" }, "#6fbf73", "#3a8f4a" };
ChapterTheme const aurora { "Aurora", { "#1f3a6b", "#5fd1b0" }, "#24456b", "#2a8f7a" };

constexpr double step = 0.05;

// Level six ("aerl") in the host's opening window at a pixel ratio of 2, as the frame loop drives it.
struct Scene {
    Scene()
    {
        board.layout(1100, 800, 2);
        board.setRun(&run, meadow);
    }

    // One frame; true when the board drew anything on the surface. Asking whether the display face
    // is there is no drawing, and the scale is the frame loop's.
    bool frame()
    {
        context.clear();
        context.setTransform(2, 0, 0, 2, 0, 0);
        board.render(context, step);
        return context.calls.size() - 1 > context.count("fontAvailable");
    }
    // A full frame lays a cache over the whole surface first, and draws everything else over it.
    bool drewInFull() const { return context.count("drawImage") == 1; }
    // Frames until one draws nothing; how many drew (at most `limit`).
    int framesUntilSettled(int limit = 100)
    {
        int drawn = 0;
        while (drawn < limit && frame())
            ++drawn;
        return drawn;
    }

    Dictionary dictionary;
    PuzzleRun run { levelSix, dictionary };
    PuzzleRun twin { levelSix, dictionary };   // the same puzzle, freshly started
    BoardCanvas board;
    RecordingDrawingContext context;
};

struct ChangeCase {
    char const* name;
    std::function<void(Scene&)> before;   // while the board settles
    std::function<void(Scene&)> change;
    bool redraws;
};

TEST(BoardCanvasIdle, EachChangeDrawsOneFullFrameAndNothingElseDoes)
{
    auto none = [](Scene&) { };
    auto swiping = [](Scene& scene) {
        scene.board.setPath({ 0, 1 });
        scene.board.setPointer(Point { 500, 700 });
    };
    ChangeCase const cases[] {
        { "nothing", none, none, false },
        // The frame loop says whether the run is hidden on every frame; the same word must cost nothing.
        { "the same values again", swiping, [](Scene& scene) {
              scene.board.setTheme(meadow);
              scene.board.setFace("#ffffff");
              scene.board.setPath({ 0, 1 });
              scene.board.setPointer(Point { 500, 700 });
              scene.board.setRunHidden(false);
              scene.board.setJar({ 40, 700 }); }, false },
        { "a letter taken", none, [](Scene& scene) { scene.board.extendPath(2); }, true },
        { "a letter given back", swiping, [](Scene& scene) { scene.board.retractPath(); }, true },
        { "the pointer moving", swiping, [](Scene& scene) { scene.board.setPointer(Point { 510, 700 }); }, true },
        { "the pointer let go", swiping, [](Scene& scene) { scene.board.setPointer(std::nullopt); }, true },
        { "a layout at the same size", none, [](Scene& scene) { scene.board.layout(1100, 800, 2); }, true },
        { "the window size", none, [](Scene& scene) { scene.board.layout(1000, 800, 2); }, true },
        { "the pixel ratio", none, [](Scene& scene) { scene.board.layout(1100, 800, 1); }, true },
        { "the theme", none, [](Scene& scene) { scene.board.setTheme(aurora); }, true },
        { "the tile face", none, [](Scene& scene) { scene.board.setFace("#fff3c4"); }, true },
        { "another run of the same puzzle", none, [](Scene& scene) { scene.board.setRun(&scene.twin, meadow); }, true },
        { "the menu", none, [](Scene& scene) { scene.board.setRun(nullptr, meadow); }, true },
        { "the menu's scenery", [](Scene& scene) { scene.board.setRun(nullptr, meadow); },
            [](Scene& scene) { scene.board.setTheme(aurora); }, true },
        { "the run hidden", none, [](Scene& scene) { scene.board.setRunHidden(true); }, true },
        { "the run shown again", [](Scene& scene) { scene.board.setRunHidden(true); },
            [](Scene& scene) { scene.board.setRunHidden(false); }, true },
        { "the jar moved", none, [](Scene& scene) { scene.board.setJar({ 900, 60 }); }, true },
        // The run changes itself; the board hears of it only by looking.
        { "a cell revealed by the run alone", none, [](Scene& scene) { (void)scene.run.hintLetter(); }, true },
        { "letters reordered by the run alone", none, [](Scene& scene) { scene.run.setLetters("lrea"); }, true },
        { "the display face arriving", [](Scene& scene) { scene.context.fontsAvailable = false; },
            [](Scene& scene) { scene.context.fontsAvailable = true; }, true },
        // A bubble waits unseen while a swipe is on display.
        { "an acknowledgement held under a swipe", swiping,
            [](Scene& scene) { scene.board.acknowledge("ear", 0.6, "#ffe48a"); }, false },
        { "a refusal held under a swipe", swiping, [](Scene& scene) { scene.board.nope("lea"); }, false },
    };
    for (ChangeCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.before(scene);
        ASSERT_LE(scene.framesUntilSettled(), 2) << "a board at rest settles at once";

        c.change(scene);
        double clock = scene.board.animation().time();
        EXPECT_EQ(scene.frame(), c.redraws);
        if (c.redraws) {
            EXPECT_TRUE(scene.drewInFull()) << scene.context.calls.size() << " calls";
        }
        EXPECT_FALSE(scene.frame()) << "settled again";
        EXPECT_FALSE(scene.frame());
        EXPECT_DOUBLE_EQ(scene.board.animation().time(), clock + (scene.board.runHidden() ? 0 : 3 * step))
            << "the clock runs on whether frames draw or not";
    }
}

struct MotionCase {
    char const* name;
    std::function<void(Scene&)> before;   // while the board settles
    std::function<void(Scene&)> start;
    double length;   // seconds in which the picture changes
};

TEST(BoardCanvasIdle, AMotionDrawsEveryFrameUntilItEndsAndThenStops)
{
    auto none = [](Scene&) { };
    MotionCase const cases[] {
        { "a hint's tile pop", none, [](Scene& scene) { scene.board.cellShown(*scene.run.hintLetter()); }, BoardAnimation::popWindow },
        // With no path there is no word to acknowledge: its count-down shows nothing.
        { "a found word's pops and an empty acknowledgement", none, [](Scene& scene) {
              scene.run.reveal(scene.run.slots()[0]);
              scene.board.wordFound(scene.run.slots()[0].cells); }, 3 * BoardAnimation::popStagger + BoardAnimation::popWindow },
        { "a found word's pops and acknowledgement", [](Scene& scene) { scene.board.setPath({ 1, 0, 3 }); },
            [](Scene& scene) {
              scene.run.reveal(scene.run.slots()[0]);
              scene.board.wordFound(scene.run.slots()[0].cells);
              scene.board.setPath({}); }, BoardAnimation::acknowledgementLength },
        { "a found word's staggered pops, without a bubble", none, [](Scene& scene) {
              scene.run.reveal(scene.run.slots()[0]);
              scene.board.wordFound(scene.run.slots()[0].cells);
              scene.board.acknowledge("", 0, "#fff"); }, 3 * BoardAnimation::popStagger + BoardAnimation::popWindow },
        { "a flash", [](Scene& scene) { scene.run.reveal(scene.run.slots()[1]); },
            [](Scene& scene) { scene.board.again(scene.run.slots()[1].cells); }, BoardAnimation::flashLength },
        { "a refusal shake", none, [](Scene& scene) { scene.board.nope("lea"); }, BoardAnimation::shakeLength },
        { "an acknowledgement", none, [](Scene& scene) { scene.board.acknowledge("ear", 0.6, "#ffe48a"); }, 0.6 },
        { "an acknowledgement held under a swipe, once the swipe ends", [](Scene& scene) {
              scene.board.setPath({ 0 });
              scene.board.acknowledge("ear", 0.6, "#ffe48a"); },
            [](Scene& scene) { scene.board.setPath({}); }, 0.6 },
        { "a bonus word's flight", none, [](Scene& scene) { scene.board.bonus("ear"); }, BoardAnimation::flightLength },
        { "the shuffle pulse", none, [](Scene& scene) { scene.board.setSpin(1); }, 1 / BoardAnimation::spinRate },
    };
    for (MotionCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.before(scene);
        ASSERT_LE(scene.framesUntilSettled(), 2);

        c.start(scene);
        int const motionFrames = static_cast<int>(std::ceil(c.length / step - 1e-9));
        int drawn = scene.framesUntilSettled();
        // Every frame in which the picture changes, then at most the frame of its last step and one
        // to close it.
        EXPECT_GE(drawn, motionFrames);
        EXPECT_LE(drawn, motionFrames + 2);
        for (int i = 0; i < 20; ++i)
            ASSERT_FALSE(scene.frame()) << "frame " << i << " after the motion";
    }
}

// While a screen hides the run its motion stands still and the scenery alone shows, drawn once; shown
// again, the motion carries on where it stopped and is drawn to its end.
TEST(BoardCanvasIdle, AMotionHeldUnderAHiddenRunCarriesOnWhenShown)
{
    Scene scene;
    scene.framesUntilSettled();
    scene.board.bonus("ear");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(scene.frame());
    double age = scene.board.animation().floaters().at(0).age;

    scene.board.setRunHidden(true);
    EXPECT_TRUE(scene.frame());
    EXPECT_EQ(scene.context.count("fillText"), 0u);
    for (int i = 0; i < 10; ++i)
        ASSERT_FALSE(scene.frame());
    EXPECT_DOUBLE_EQ(scene.board.animation().floaters().at(0).age, age);

    scene.board.setRunHidden(false);
    int drawn = scene.framesUntilSettled();
    int const rest = static_cast<int>(std::ceil((BoardAnimation::flightLength - age) / step - 1e-9));
    EXPECT_GE(drawn, rest);
    EXPECT_LE(drawn, rest + 2);
    EXPECT_TRUE(scene.board.animation().floaters().empty());
}

}
}
