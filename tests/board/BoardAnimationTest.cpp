// Timing of the board's animations: pop-ins, flashes, the bubble's shake and acknowledgement, the
// shuffle pulse and bonus-word flights.
#include "game/board/BoardAnimation.h"
#include "tests/support/Cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lexorb {
namespace {

using testing::cell;
using testing::cells;

// Runs the clock on in frame-sized steps, as the frame loop does.
void runFor(BoardAnimation& animation, double seconds, double step = 0.01)
{
    // Repeated subtraction leaves rounding dust, and the 1e-12 margin keeps that from becoming one
    // more, vanishing step. std::min shortens the last step when the time is not a multiple of the
    // step.
    for (double left = seconds; left > 1e-12; left -= step)
        animation.advanceClock(std::min(step, left));
}

// A start is the clock plus 0.07 for each place in the word. The place counts even when an earlier
// tile does not pop: "1,0" is skipped, yet "2,0" still gets 2.5 + 2 × 0.07 = 2.64.
TEST(BoardAnimation, PopInDelaysFollowThePositionInTheWord)
{
    BoardAnimation animation;
    animation.advanceClock(2);
    animation.cellShown(cell("1,0"));   // popped earlier, through a crossing word
    animation.advanceClock(0.5);
    animation.wordFound(cells({ "0,0", "1,0", "2,0", "3,0" }), "word", "#fff");

    auto const& starts = animation.cellT();
    EXPECT_DOUBLE_EQ(starts.at(cell("0,0")), 2.5);
    EXPECT_DOUBLE_EQ(starts.at(cell("1,0")), 2);   // keeps its start: no second pop
    EXPECT_DOUBLE_EQ(starts.at(cell("2,0")), 2.5 + 0.14);
    EXPECT_DOUBLE_EQ(starts.at(cell("3,0")), 2.5 + 0.21);
    EXPECT_EQ(animation.okWord(), "word");
    EXPECT_DOUBLE_EQ(animation.okT(), 0.6);
}

// cellShown overwrites a start that wordFound would have kept: "1,0" goes from 0.07 to 1, the
// present clock, and so stands at the smallest scale again.
TEST(BoardAnimation, CellShownRestartsAPop)
{
    BoardAnimation animation;
    animation.wordFound(cells({ "0,0", "1,0" }), "", "#fff");
    animation.advanceClock(1);
    animation.cellShown(cell("1,0"));
    EXPECT_DOUBLE_EQ(animation.cellT().at(cell("1,0")), 1);
    EXPECT_DOUBLE_EQ(animation.tileScale(cell("1,0")), 0.6);
}

// The growth takes 0.25 seconds. At 0.125, p is 0.5 and the easing gives 1 + 2.70158 × (-0.5)³ +
// 1.70158 × 0.25 = 1.0876975, so the scale is about 1.035, a little over full size before it
// settles at 1.
TEST(BoardAnimation, APoppingTileWaitsGrowsOvershootsAndSettles)
{
    BoardAnimation animation;
    animation.wordFound(cells({ "0,0", "1,0" }), "", "#fff");   // "1,0" starts at 0.07

    EXPECT_FALSE(animation.waiting(cell("0,0")));
    EXPECT_TRUE(animation.waiting(cell("1,0")));
    EXPECT_FALSE(animation.waiting(cell("5,5")));
    struct ScaleAt {
        double time;
        double scale;
    } const frames[] {
        { 0, 0.6 },
        { 0.125, 0.6 + 0.4 * 1.0876975 },   // p = 0.5
        { 0.25, 1 },
        { 1, 1 },
    };
    // Each row advances its own copy, so its time counts from the start of the pop and not from
    // the row before.
    for (auto [time, scale] : frames) {
        BoardAnimation at = animation;
        at.advanceClock(time);
        EXPECT_NEAR(at.tileScale(cell("0,0")), scale, 1e-9) << "at " << time;
    }
    // The clock now equals the start of "1,0" exactly; waiting ends at that moment, not after it.
    animation.advanceClock(0.07);
    EXPECT_FALSE(animation.waiting(cell("1,0")));
    EXPECT_DOUBLE_EQ(animation.tileScale(cell("7,7")), 1);   // never popped: full size
}

// The last start is 0.14, and the tiles still move at 0.43 but not at 0.45. So a pop counts as
// motion for about 0.3 seconds, a little longer than the 0.25 in which the tile visibly grows.
TEST(BoardAnimation, TilesMoveUntilTheLastPopAndFlashAreOver)
{
    BoardAnimation animation;
    EXPECT_FALSE(animation.tilesMoving());
    animation.wordFound(cells({ "0,0", "1,0", "2,0" }), "", "#fff");   // last start 0.14
    animation.advanceClock(0.43);
    EXPECT_TRUE(animation.tilesMoving());
    animation.advanceClock(0.02);
    EXPECT_FALSE(animation.tilesMoving());

    // The pops are over, so from here the flash alone keeps the tiles moving: 0.59 is inside its
    // 0.6 seconds, 0.61 is past them.
    animation.again(cells({ "0,0" }));
    animation.advanceClock(0.59);
    EXPECT_TRUE(animation.tilesMoving());
    animation.advanceClock(0.02);
    EXPECT_FALSE(animation.tilesMoving());
}

TEST(BoardAnimation, FlashFadesLinearlyOverSixTenths)
{
    BoardAnimation animation;
    animation.advanceClock(3);
    animation.again(cells({ "2,1" }));
    EXPECT_DOUBLE_EQ(animation.flashAmount(cell("2,1")), 1);
    animation.advanceClock(0.3);
    // Half of the 0.6 seconds has gone: 1 - 0.3 / 0.6 = 0.5. The clock started at 3, so the
    // difference is not exact and needs a tolerance.
    EXPECT_NEAR(animation.flashAmount(cell("2,1")), 0.5, 1e-9);
    animation.advanceClock(0.4);
    // At 0.7 the straight line would be below zero; the amount has to stop at 0.
    EXPECT_DOUBLE_EQ(animation.flashAmount(cell("2,1")), 0);
    EXPECT_DOUBLE_EQ(animation.flashAmount(cell("0,0")), 0);
}

TEST(BoardAnimation, ShakeSwaysForFourTenthsAndTakesPrecedence)
{
    BoardAnimation animation;
    animation.acknowledge("ear", 0.6, "#ffe48a");
    animation.nope("rae");

    BubbleState first = animation.advanceBubble(0.1, true);
    EXPECT_EQ(first.source, BubbleSource::Shake);
    // The timer is lowered first and read afterwards: 0.4 - 0.1 = 0.3 gives 6 × sin(15), about
    // 3.9. Reading it before lowering would give another offset.
    EXPECT_NEAR(first.dx, 6 * std::sin(50 * 0.3), 1e-9);   // from the value just lowered
    EXPECT_DOUBLE_EQ(animation.okT(), 0.6);                 // waits behind the shake
    // With the frame above these make four frames of 0.1, the whole 0.4 of the shake; the fifth
    // frame passes to the acknowledgement.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(animation.advanceBubble(0.1, true).source, BubbleSource::Shake);
    // Steps of 0.1 do not add up to 0.4 exactly; the shake still ends on time.
    BubbleState after = animation.advanceBubble(0.1, true);
    EXPECT_EQ(after.source, BubbleSource::Acknowledgement);
    EXPECT_DOUBLE_EQ(after.dx, 0);
}

TEST(BoardAnimation, BubbleTimersHoldWhileASwipeIsShown)
{
    BoardAnimation animation;
    animation.acknowledge("ear", 0.6, "#ffe48a");
    animation.advanceBubble(0.2, true);
    // Five seconds go by with false passed for the swipe, and the count-down stays at 0.6 - 0.2 =
    // 0.4.
    for (int frame = 0; frame < 50; ++frame)
        EXPECT_EQ(animation.advanceBubble(0.1, false).source, BubbleSource::Path);
    EXPECT_NEAR(animation.okT(), 0.4, 1e-9);
    // The remaining 0.4 lasts exactly four more frames, and the fifth finds nothing left to show.
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(animation.advanceBubble(0.1, true).source, BubbleSource::Acknowledgement);
    EXPECT_EQ(animation.advanceBubble(0.1, true).source, BubbleSource::Path);
}

// The spin runs down by 3 a second: 1/6 of a second takes it from 1 to 0.5, where the scale is
// smallest, and another 1/6 to 0 and full size. A spin of 0 leaves the scale at 1.
TEST(BoardAnimation, ShufflePulseShrinksToSeventyPercentHalfWay)
{
    BoardAnimation animation;
    EXPECT_DOUBLE_EQ(animation.advanceSpin(0.1), 1);
    animation.setSpin(1);
    EXPECT_NEAR(animation.advanceSpin(1.0 / 6), 0.7, 1e-9);
    EXPECT_NEAR(animation.spin(), 0.5, 1e-9);
    EXPECT_NEAR(animation.advanceSpin(1.0 / 6), 1, 1e-9);
    EXPECT_DOUBLE_EQ(animation.spin(), 0);
    EXPECT_DOUBLE_EQ(animation.advanceSpin(0.1), 1);
}

TEST(BoardAnimation, AFlightRisesShrinksFadesAndLands)
{
    // A flight lasts 0.8 seconds, so age 0.64 is p = 0.8. The way covered is p² = 0.64, the size
    // 26 - 12 × 0.8 = 16.4 comes out as 16, and the alpha is (1 - 0.8) / 0.3 = 2/3. Ages past 0.8
    // stay at the jar, invisible.
    Floater floater { "EAR", 550, 450, 40, 700, 0, "#ffe48a" };
    struct FrameAt {
        double age;
        double x, y, size, alpha;
    } const frames[] {
        { 0, 550, 450, 26, 1 },
        // Half-way in time, a quarter of the way along (ease-in), 60 above the straight line.
        { 0.4, 550 - 510 * 0.25, 450 + 250 * 0.25 - 60, 20, 1 },
        { 0.64, 550 - 510 * 0.64, 450 + 250 * 0.64 - 60 * std::sin(std::numbers::pi * 0.8), 16, 2.0 / 3 },
        { 0.8, 40, 700, 14, 0 },
        { 2, 40, 700, 14, 0 },
    };
    for (auto const& expected : frames) {
        floater.age = expected.age;
        FloaterFrame frame = BoardAnimation::floaterFrame(floater);
        EXPECT_NEAR(frame.x, expected.x, 1e-9) << "age " << expected.age;
        EXPECT_NEAR(frame.y, expected.y, 1e-9) << "age " << expected.age;
        EXPECT_DOUBLE_EQ(frame.size, expected.size) << "age " << expected.age;
        EXPECT_NEAR(frame.alpha, expected.alpha, 1e-9) << "age " << expected.age;
    }
}

TEST(BoardAnimation, FlightsAreDroppedOnceTheyHaveLanded)
{
    BoardAnimation animation;
    animation.addFloater({ "EAR", 0, 0, 10, 10 });
    animation.ageFloaters(0.5);
    animation.addFloater({ "ERA", 0, 0, 10, 10 });
    // "EAR" reaches 0.5 + 3 × 0.1, a sum that can come out a hair under 0.8 and must still count
    // as landed. "ERA", added later, is only at 0.3.
    for (int frame = 0; frame < 3; ++frame)
        animation.ageFloaters(0.1);
    animation.dropLanded();
    ASSERT_EQ(animation.floaters().size(), 1u);
    EXPECT_EQ(animation.floaters()[0].text, "ERA");
    for (int frame = 0; frame < 5; ++frame)
        animation.ageFloaters(0.1);
    animation.dropLanded();
    EXPECT_TRUE(animation.floaters().empty());
}

TEST(BoardAnimation, ANewRunForgetsTilesAndFlightsButNotTheBubbleOrSpin)
{
    BoardAnimation animation;
    animation.wordFound(cells({ "0,0" }), "ear", "#fff");
    animation.again(cells({ "0,0" }));
    animation.addFloater({ "EAR" });
    animation.nope("xyz");
    animation.setSpin(0.5);
    // This moves the clock alone, so the bubble timers and the spin below still hold the values
    // they were started with.
    runFor(animation, 0.05);
    animation.resetForRun();
    EXPECT_TRUE(animation.cellT().empty());
    EXPECT_TRUE(animation.flash().empty());
    EXPECT_TRUE(animation.floaters().empty());
    EXPECT_DOUBLE_EQ(animation.okT(), 0.6);
    EXPECT_DOUBLE_EQ(animation.shakeT(), 0.4);
    EXPECT_DOUBLE_EQ(animation.spin(), 0.5);
    // The clock is not set back by the reset either.
    EXPECT_NEAR(animation.time(), 0.05, 1e-12);
}

}
}
