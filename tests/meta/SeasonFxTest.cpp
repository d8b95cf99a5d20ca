// The season effect on recording doubles: how many particles a window gets, what the sprites are drawn
// with, how particles move, leave and come back, what one frame draws, and the frame loop's life
// (one loop whatever the calls, none after "none", none ever with reduced motion, still while hidden).
#include "meta/effects/LiveSeasonFx.h"
#include "meta/pictures/MotifPictures.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingDoubles.h"
#include "tests/support/ScriptedRandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace lexorb {
namespace {

using testing::FakeDisplayWatch;
using testing::FakeTime;
using testing::FakeWindow;
using testing::RecordingDrawingContext;
using testing::RecordingOverlaySurface;
using testing::ScriptedRandomSource;
using testing::number;

// The five colours all differ, so a sprite drawn with the wrong one is not mistaken for the right
// one.
Palette const winter { "#3a6ea5", "#0d2340", "#dcecff", "#7fb2e5", "#ffffff" };

EffectChoice effect(std::string kind, bool gold = false) { return { std::move(kind), winter, gold }; }

// Holds the effect together with the doubles it works on. The default random source has a fixed
// seed, so a test run places the same particles every time.
struct Rig {
    explicit Rig(Size windowSize = { 1280, 720 }, std::unique_ptr<RandomSource> source = std::make_unique<SeededRandomSource>(7),
        bool reducedMotion = false)
        : random(std::move(source))
    {
        window.size = windowSize;
        // Has to be set before the effect is made, because the effect reads the preference once,
        // in its constructor. A test that changes it later finds it without influence.
        display.reducedMotion = reducedMotion;
        fx = std::make_unique<LiveSeasonFx>(SeasonFxServices { surface, window, display, time.frames(), *random });
    }

    // One display frame `ms` after the last.
    void frameAfter(std::int64_t ms)
    {
        // The clock moves first, so the delivered frame sees the new time and takes `ms` as its
        // step.
        time.advance(ms);
        time.deliverFrame();
    }

    FakeTime time;
    FakeWindow window;
    RecordingOverlaySurface surface;
    FakeDisplayWatch display;
    std::unique_ptr<RandomSource> random;
    // Declared last, so it is destroyed first: on its way out it still withdraws its frame request
    // and its notices from the doubles above, which must be alive then.
    std::unique_ptr<LiveSeasonFx> fx;
};

TEST(SeasonFx, ParticleCountFollowsTheWindowsArea)
{
    struct Case {
        Size window;
        char const* kind;
        std::size_t count;
    };
    // The counts agree with one particle for every 26,000 square pixels: 1280 x 720 is 921,600,
    // which gives 35.4 and so 35. Sunbeams get two fifths of the count: 14 of 35, 18 of 46, and
    // 4.8 of 12 rounded to 5.
    Case const cases[] {
        { { 1280, 720 }, "snow", 35 }, { { 1280, 720 }, "sunbeams", 14 },
        { { 1920, 1080 }, "snow", 46 }, { { 1920, 1080 }, "sunbeams", 18 },   // capped at 46 before the share
        { { 400, 800 }, "bats", 12 }, { { 400, 800 }, "sunbeams", 5 },
        { { 3840, 2160 }, "confetti", 46 }, { { 0, 0 }, "snow", 0 },
    };
    for (Case const& c : cases) {
        Rig rig(c.window);
        rig.fx->set(effect(c.kind));
        EXPECT_EQ(rig.fx->particles().size(), c.count) << c.window.width << "x" << c.window.height << " " << c.kind;
        // A window of no size still gets a surface one pixel wide, though it has no particles.
        EXPECT_EQ(rig.surface.width, std::max(1, static_cast<int>(c.window.width))) << "layout pixels, not device pixels";
    }
}

TEST(SeasonFx, SpritesAreEachMotifInEachColourWithTheSecondColourC2)
{
    struct Case {
        char const* kind;
        bool gold;
        std::vector<char const*> motifs;
        std::vector<std::string> colours;
        std::string c2;
    };
    // Gold replaces the colour list of snow, while leaves and confetti keep palette colours in
    // theirs and turn gold through the second colour.
    Case const cases[] {
        { "snow", false, { "snowflake" }, { winter.light, winter.accent }, winter.accent },
        { "snow", true, { "snowflake" }, { "#ffe48a", "#e0a225" }, "#e0a225" },   // gold whatever the season
        { "lanterns", false, { "lantern", "star" }, { winter.light, winter.accent }, winter.accent },
        { "leaves", true, { "leaf" }, { winter.base, winter.accent, "#e8b030" }, "#e0a225" },
        { "bats", false, { "bat", "pumpkin" }, { "#1a1024", winter.base }, winter.accent },
        { "confetti", true, { "confetti", "firework" }, { winter.accent, winter.glow, winter.base, "#7ee0a8" }, "#e0a225" },
        { "aurora", false, { "sun" }, { winter.light, winter.accent }, winter.accent },   // any other kind
    };
    for (Case const& c : cases) {
        Rig rig;
        rig.fx->set(effect(c.kind, c.gold));
        auto const& sprites = rig.surface.drawing.surfaces;
        // Checked before the loop, which reads the sprites by computed index.
        ASSERT_EQ(sprites.size(), c.motifs.size() * c.colours.size()) << c.kind;
        EXPECT_EQ(rig.surface.drawing.count("createSurface 48x48"), sprites.size()) << c.kind;
        for (std::size_t m = 0; m < c.motifs.size(); ++m)
            for (std::size_t i = 0; i < c.colours.size(); ++i) {
                // The expected picture comes from drawMotif itself on a fresh context, so this
                // test fixes the arguments and the order of the sprites but not how a motif looks.
                // Changing a picture does not break it.
                RecordingDrawingContext expected;
                drawMotif(expected, c.motifs[m], 24, 24, 20, c.colours[i], c.c2);
                // Sprites lie motif by motif, with the colours running inside each. For lanterns,
                // with two colours, index 2 is the star in the first colour: 1 * 2 + 0.
                EXPECT_EQ(sprites[m * c.colours.size() + i]->calls, expected.calls) << c.kind << " sprite " << m << "," << i;
            }
        // Drawn once per set: frames only place copies.
        for (int i = 0; i < 5; ++i)
            rig.frameAfter(16);
        EXPECT_EQ(sprites.size(), c.motifs.size() * c.colours.size()) << c.kind;
    }
}

TEST(SeasonFx, SpawnTakesEachKindsSizeDriftAndDirection)
{
    struct Case {
        char const* kind;
        double rLow, rHigh;
        double vyLow, vyHigh;   // with rand 0 and rand → 1
        double vxHigh;
    };
    // The ranges are linear in the random number: falling snow has a vy from 18 to 48, and
    // lanterns and sunbeams have the same speeds upwards. Bats take a fixed vy of 10 and more
    // sideways speed. The sideways range is symmetric, so a random number of 0.5 means no drift.
    Case const cases[] {
        { "snow", 4, 11, 18, 48, 9 }, { "petals", 6, 13, 18, 48, 9 }, { "bats", 8, 16, 10, 10, 30 },
        { "lanterns", 9, 17, -18, -48, 9 }, { "sunbeams", 10, 24, -18, -48, 9 }, { "stars", 6, 13, 18, 48, 9 },
    };
    for (Case const& c : cases) {
        // The one number in the script serves every draw: those for the particles that set() makes
        // and those for the particle spawned next.
        Rig low({ 400, 800 }, std::make_unique<ScriptedRandomSource>(std::vector<double> { 0 }));
        low.fx->set(effect(c.kind));
        Particle entering = low.fx->spawn(Spawn::Entering);
        EXPECT_EQ(entering.r, c.rLow) << c.kind;
        EXPECT_EQ(entering.vy, c.vyLow) << c.kind;
        EXPECT_EQ(entering.vx, -c.vxHigh) << c.kind;
        // The window is 800 high and the margin 20, so rising kinds enter at 820 and falling ones
        // at -20.
        EXPECT_EQ(entering.y, c.vyLow < 0 ? 820 : -20) << c.kind << " enters beyond the edge it drifts in from";
        EXPECT_EQ(entering.k, 0) << c.kind;

        // A random number is normally below 1. Exactly 1 tests the upper end of each range and,
        // for the sprite index, the step past it.
        Rig high({ 400, 800 }, std::make_unique<ScriptedRandomSource>(std::vector<double> { 1.0 }));   // a faulty source
        high.fx->set(effect(c.kind));
        Particle initial = high.fx->spawn(Spawn::Initial);
        EXPECT_EQ(initial.r, c.rHigh) << c.kind;
        EXPECT_EQ(initial.vy, c.vyHigh) << c.kind;
        EXPECT_EQ(initial.vx, c.vxHigh) << c.kind;
        EXPECT_EQ(initial.y, 800) << c.kind << " starts anywhere on the screen";
        // 1.0 times the sprite count would be one past the last sprite, so the index must be held
        // to count - 1.
        EXPECT_EQ(initial.k, static_cast<int>(high.fx->spriteCount()) - 1) << c.kind << " a sprite that exists";
        EXPECT_EQ(initial.rot, 6) << c.kind;
        EXPECT_EQ(initial.vr, 0.75) << c.kind;
        EXPECT_EQ(initial.ph, 6) << c.kind;
    }
}

TEST(SeasonFx, AParticleLeavingTheMarginComesBackFromTheEdgeItDriftsInFrom)
{
    // One particle on a 200 × 130 window. Its first numbers (r, x, y, vx, vy but for bats, rot, vr, k,
    // ph) place it near the edge it leaves by and drive it out fast; the next ones make its
    // replacement, at x = 0.25 × 200.
    struct Case {
        char const* kind;
        std::vector<double> script;
        double enteredY;
        char const* leaves;
    };
    // Snow starts at x = 0.99 * 200 = 198 and y = 0.99 * 130 = 128.7 with no drift and a vy of 18
    // + 30 * 0.999, close to 48, which is about 2.4 pixels in a 50 ms frame. The script for bats
    // is one number shorter because their vy is fixed and draws none. A change in the order of the
    // draws in spawn() breaks these scripts.
    Case const cases[] {
        { "snow", { 0.5, 0.99, 0.99, 0.5, 0.999, 0, 0.5, 0, 0, 0.5, 0.25, 0.5 }, -20, "below the bottom" },
        { "lanterns", { 0.5, 0.99, 0.01, 0.5, 0.999, 0, 0.5, 0, 0, 0.5, 0.25, 0.5 }, 150, "above the top" },
        { "bats", { 0.5, 0.99, 0.0, 0.999, 0, 0.5, 0, 0, 0.5, 0.25, 0.5 }, -20, "by the right side" },
    };
    for (Case const& c : cases) {
        Rig rig({ 200, 130 }, std::make_unique<ScriptedRandomSource>(c.script));
        rig.fx->set(effect(c.kind));
        // The window's 26,000 square pixels are just enough for one particle, so the script is
        // used by this one and its replacement alone.
        ASSERT_EQ(rig.fx->particles().size(), 1u) << c.kind;
        double lastY = rig.fx->particles()[0].y;
        bool replaced = false;
        // The limit ends the loop for a particle that never leaves, which the check of `replaced`
        // then reports.
        for (int i = 0; i < 200 && !replaced; ++i) {
            // Cleared before each frame, so the count of drawn images below is that of a single
            // frame.
            rig.surface.drawing.clear();
            rig.frameAfter(50);
            Particle const& p = rig.fx->particles()[0];
            // Exact comparison works because a replacement gets these values directly and is not
            // moved in the same frame. One step of movement would already change y.
            if (p.y == c.enteredY && p.x == 50) {
                replaced = true;
                EXPECT_EQ(rig.surface.drawing.count("drawImage"), 0u) << c.kind << ": not drawn in the frame it comes back";
            } else {
                EXPECT_NE(p.y, lastY) << c.kind << ": it moves every frame";
            }
            lastY = p.y;
        }
        EXPECT_TRUE(replaced) << c.kind << " leaving " << c.leaves;
        rig.surface.drawing.clear();
        rig.frameAfter(50);
        EXPECT_EQ(rig.surface.drawing.count("drawImage"), 1u) << c.kind << ": drawn again from the next frame";
    }
}

TEST(SeasonFx, AFrameDrawsEverySpriteCentredScaledAndTurnedAtTheKindsOpacity)
{
    struct Case {
        char const* kind;
        char const* opacity;
        bool swings;
    };
    Case const cases[] { { "snow", "0.8", false }, { "lanterns", "0.75", true }, { "sunbeams", "0.22", false }, { "bats", "0.8", true } };
    for (Case const& c : cases) {
        Rig rig({ 400, 800 });
        rig.fx->set(effect(c.kind));
        rig.frameAfter(16);   // a first frame: some particles may start outside the margin
        rig.surface.drawing.clear();
        std::vector<Particle> before = rig.fx->particles();
        rig.frameAfter(50);   // the loop's draw interval
        auto const& calls = rig.surface.drawing.calls;
        ASSERT_GE(calls.size(), 4u) << c.kind;
        EXPECT_EQ(calls[0], "clearRect 0 0 400 800") << c.kind;
        EXPECT_EQ(calls[1], std::string("globalAlpha ") + c.opacity) << c.kind;
        EXPECT_EQ(calls[calls.size() - 2], "resetTransform") << c.kind;
        EXPECT_EQ(calls.back(), "globalAlpha 1") << c.kind;

        Particle const& p = rig.fx->particles()[0];
        Particle const& was = before[0];
        ASSERT_TRUE(p.y != -20 && p.y != 820) << c.kind << ": the first particle stayed on the screen";
        EXPECT_NEAR(p.ph, was.ph + 0.05, 1e-9);
        EXPECT_NEAR(p.x, was.x + (was.vx + 12 * std::sin(1.3 * p.ph)) * 0.05, 1e-9);
        EXPECT_NEAR(p.y, was.y + was.vy * 0.05, 1e-9);
        EXPECT_NEAR(p.rot, was.rot + was.vr * 0.05, 1e-9);
        double angle = c.swings ? std::sin(p.ph) * 0.2 : p.rot;
        double s = 2 * p.r / 48;
        EXPECT_EQ(calls[2], "setTransform " + number(std::cos(angle) * s) + " " + number(std::sin(angle) * s) + " "
            + number(-std::sin(angle) * s) + " " + number(std::cos(angle) * s) + " " + number(p.x) + " " + number(p.y)) << c.kind;
        EXPECT_EQ(calls[3], "drawImage #" + std::to_string(p.k + 1) + " -24 -24") << c.kind;
        EXPECT_EQ(rig.surface.drawing.count("drawImage"), rig.fx->particles().size()) << c.kind;
    }
}

// The loop steps the particles on every display frame and draws them only every 50 ms: the motion is
// frame for frame that of a loop drawing each frame (respawns and their random numbers included),
// and a particle that has just entered is left out of the drawing of the frame it entered in.
TEST(SeasonFx, DrawingEveryFiftiethOfASecondKeepsTheMotionOfEveryFrame)
{
    // Display frame length, and drawings over 20 s: every third frame at 60 Hz, every sixth at 120 Hz,
    // every frame at 30 Hz, where waiting for the next would leave 67 ms between two.
    struct Case {
        double frameMs;
        double draws;
    };
    for (auto const [frameMs, expectedDraws] : { Case { 1000.0 / 60, 400 }, Case { 1000.0 / 120, 400 }, Case { 1000.0 / 30, 600 } }) {
        SCOPED_TRACE(frameMs);
        Rig everyFrame({ 400, 800 });
        Rig thinned({ 400, 800 });
        everyFrame.fx->setDrawInterval(0);
        everyFrame.fx->set(effect("bats"));   // the fastest side drift: many leave by the sides
        thinned.fx->set(effect("bats"));
        int draws = 0;
        int entered = 0;
        int frames = 0;
        double at = 0;
        for (; at < 20'000; at += frameMs) {
            auto const ms = static_cast<std::int64_t>(std::llround(at)) - everyFrame.time.elapsedMs();
            std::vector<Particle> before = thinned.fx->particles();
            everyFrame.surface.drawing.clear();
            thinned.surface.drawing.clear();
            everyFrame.frameAfter(ms);
            thinned.frameAfter(ms);
            ++frames;
            ASSERT_EQ(thinned.fx->particles(), everyFrame.fx->particles()) << "at " << at << " ms";
            EXPECT_EQ(everyFrame.surface.drawing.count("clearRect"), 1u);
            if (thinned.surface.drawing.count("clearRect") == 0)
                continue;
            ++draws;
            // What was drawn on this frame is what the loop drawing every frame drew.
            EXPECT_EQ(thinned.surface.drawing.calls, everyFrame.surface.drawing.calls) << "at " << at << " ms";
            for (std::size_t i = 0; i < before.size(); ++i)
                entered += before[i].y <= 800 + 30 && thinned.fx->particles()[i].y == -20;
        }
        EXPECT_GT(entered, 0) << "some bats entered on a drawn frame";
        EXPECT_NEAR(draws, expectedDraws, 0.02 * expectedDraws) << frames << " frames";
    }
}

TEST(SeasonFx, AStalledFrameMovesAtMostAFiftiethOfASecond)
{
    Rig rig;
    rig.fx->set(effect("snow"));
    double ph = rig.fx->particles()[0].ph;
    rig.frameAfter(2000);
    // Two seconds have passed, but the step is held to 0.05 s. Without the limit a stall would
    // throw particles across the window.
    EXPECT_NEAR(rig.fx->particles()[0].ph, ph + 0.05, 1e-9);
}

TEST(SeasonFx, ReducedMotionNeverShowsAnEffect)
{
    for (char const* kind : { "snow", "sunbeams", "confetti" }) {
        Rig rig({ 1280, 720 }, std::make_unique<SeededRandomSource>(7), true);
        rig.fx->set(effect(kind, true));
        // The effect reports "none" whatever was asked for, and the checks below show that it
        // never got as far as building sprites or asking for a frame.
        EXPECT_EQ(rig.fx->kind(), "none") << kind;
        EXPECT_TRUE(rig.fx->particles().empty()) << kind;
        EXPECT_FALSE(rig.surface.shown) << kind;
        EXPECT_EQ(rig.time.pendingFrames(), 0u) << kind;
        EXPECT_EQ(rig.surface.drawing.count("createSurface"), 0u) << kind;
    }
    // Read once, when the effect is made: a later change of the preference does not start one either.
    Rig rig({ 1280, 720 }, std::make_unique<SeededRandomSource>(7), true);
    rig.display.reducedMotion = false;
    rig.fx->set(effect("snow"));
    EXPECT_EQ(rig.fx->kind(), "none");
}

TEST(SeasonFx, AnySequenceOfSetCallsLeavesExactlyOneFrameLoop)
{
    Rig rig;
    rig.fx->set(effect("snow"));
    rig.fx->set(effect("petals"));
    EXPECT_EQ(rig.time.pendingFrames(), 1u);
    for (int i = 0; i < 3; ++i) {
        rig.frameAfter(16);
        EXPECT_EQ(rig.time.pendingFrames(), 1u);
    }
    rig.fx->set(effect("none"));
    rig.fx->set(effect("bats"));
    rig.fx->set(effect("bats"));
    rig.frameAfter(16);
    EXPECT_EQ(rig.time.pendingFrames(), 1u);
    EXPECT_EQ(rig.fx->kind(), "bats");
    rig.surface.drawing.clear();
    rig.frameAfter(50);   // the draw interval: the loop draws on this frame
    EXPECT_EQ(rig.surface.drawing.count("clearRect"), 1u) << "one loop draws once a frame";
}

TEST(SeasonFx, NoneHidesTheSurfaceAndLeavesNoFrameRequest)
{
    Rig rig;
    rig.fx->set(effect("snow"));
    EXPECT_TRUE(rig.surface.shown);
    rig.frameAfter(16);
    rig.surface.drawing.clear();
    rig.fx->set(effect("none"));
    EXPECT_FALSE(rig.surface.shown);
    EXPECT_EQ(rig.time.pendingFrames(), 0u);
    EXPECT_FALSE(rig.fx->looping());
    EXPECT_TRUE(rig.fx->particles().empty());
    // Turning the effect off wipes the last frame once, so no particles are left standing on the
    // surface.
    EXPECT_EQ(rig.surface.drawing.calls, (std::vector<std::string> { "clearRect 0 0 1280 720" }));
    rig.frameAfter(16);
    EXPECT_EQ(rig.surface.drawing.calls.size(), 1u) << "nothing more is drawn";
}

TEST(SeasonFx, NothingMovesWhileThePageIsHiddenAndNothingJumpsWhenItShows)
{
    Rig rig;
    rig.fx->set(effect("snow"));
    rig.frameAfter(16);
    std::vector<Particle> before = rig.fx->particles();
    // Set without a notice: the loop has to look at this itself in each frame.
    rig.display.hidden = true;
    rig.surface.drawing.clear();
    for (int i = 0; i < 10; ++i)
        rig.frameAfter(100);
    EXPECT_EQ(rig.fx->particles(), before);
    EXPECT_TRUE(rig.surface.drawing.calls.empty());
    // A hidden frame draws and moves nothing but still asks for the next one, so the loop needs no
    // restart when the page shows.
    EXPECT_EQ(rig.time.pendingFrames(), 1u) << "the loop goes on";

    rig.time.advance(5000);
    // The notice restarts the time that steps are measured from. Without it the next frame would
    // count the hidden 5 seconds, and ph would move by the 0.05 limit instead of 0.01.
    rig.display.show();
    rig.frameAfter(10);
    EXPECT_NEAR(rig.fx->particles()[0].ph, before[0].ph + 0.01, 1e-9) << "only the time since it showed";
}

TEST(SeasonFx, FollowsTheWindowsSizeAndKeepsTheCountUntilTheNextSet)
{
    Rig rig;
    rig.fx->set(effect("snow"));
    rig.window.size = { 400, 800 };
    rig.display.resized();
    EXPECT_EQ(rig.fx->width(), 400);
    EXPECT_EQ(rig.fx->height(), 800);
    EXPECT_EQ(rig.surface.width, 400);
    EXPECT_EQ(rig.surface.height, 800);
    EXPECT_EQ(rig.fx->particles().size(), 35u);
    rig.surface.drawing.clear();
    rig.frameAfter(16);
    EXPECT_EQ(rig.surface.drawing.calls.front(), "clearRect 0 0 400 800");
    rig.fx->set(effect("snow"));
    EXPECT_EQ(rig.fx->particles().size(), 12u);

    // A resize clears the surface: the frame after it draws again, without waiting out the interval.
    rig.frameAfter(16);
    rig.window.size = { 500, 800 };
    rig.display.resized();
    rig.surface.drawing.clear();
    rig.frameAfter(16);
    EXPECT_EQ(rig.surface.drawing.count("clearRect 0 0 500 800"), 1u) << "redrawn on the frame after the resize";
}

TEST(SeasonFx, AnEffectGoneLeavesNoFrameCallbackBehind)
{
    Rig rig;
    rig.fx->set(effect("snow"));
    // Destroying the effect must cancel its waiting frame. Otherwise the callback would later run
    // on an object that no longer exists.
    rig.fx.reset();
    EXPECT_EQ(rig.time.pendingFrames(), 0u);
    rig.display.show();   // a notice after it is gone reaches nothing
    rig.display.resized();
}

// The sprites cost a slow phone tens of milliseconds: the first start waits for a frame to be
// presented, and then starts exactly what an unheld start would have.
TEST(SeasonFx, AHeldStartWaitsForAPresentedFrameThenStartsTheLastChoiceUnchanged)
{
    Rig unheld;
    unheld.fx->set(effect("snow"));

    Rig held;
    held.fx->holdUntilFirstFrame();
    held.fx->set(effect("petals"));
    held.fx->set(effect("snow"));
    EXPECT_EQ(held.fx->spriteCount(), 0u);
    EXPECT_TRUE(held.fx->particles().empty());
    EXPECT_FALSE(held.fx->looping());
    held.frameAfter(16);   // the board's first frame
    EXPECT_TRUE(held.fx->holding());
    EXPECT_EQ(held.fx->spriteCount(), 0u);
    held.frameAfter(16);
    EXPECT_FALSE(held.fx->holding());
    EXPECT_EQ(held.fx->kind(), "snow");
    EXPECT_EQ(held.fx->spriteCount(), unheld.fx->spriteCount());
    EXPECT_EQ(held.fx->particles(), unheld.fx->particles());
    EXPECT_TRUE(held.fx->looping());
    EXPECT_EQ(held.time.pendingFrames(), 1u) << "one loop, and nothing of the hold left";

    // Nothing asked for while held starts nothing; a later set is not held.
    Rig idle;
    idle.fx->holdUntilFirstFrame();
    idle.frameAfter(16);
    idle.frameAfter(16);
    EXPECT_EQ(idle.time.pendingFrames(), 0u);
    idle.fx->set(effect("snow"));
    EXPECT_EQ(idle.fx->particles(), unheld.fx->particles());
}

}
}
