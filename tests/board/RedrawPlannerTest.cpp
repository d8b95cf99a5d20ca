// How much of the surface each frame redraws, from plain facts: nothing when nothing changed, a clip
// to the tiles and the bubble when only they move, and the whole surface otherwise.
#include "game/board/RedrawPlanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace lexorb {
namespace {

// Feeds a planner sequences of frames and checks, for each, whether it skips the frame, redraws a
// clip or redraws everything. startFrame decides from the inputs and the stillness whether to draw
// at all, and planRun may then narrow that to a clip or to nothing. The planner remembers what the
// previous frame drew, so each answer depends on the frames before it. These rectangles are the
// tiles and the bubble that the sequences move; tileA and tileB touch but do not overlap.
Rect const tileA { 100, 200, 40, 40 };
Rect const tileB { 140, 200, 40, 40 };
Rect const bubbleBox { 500, 400, 120, 44 };

// One frame as the board asks it: its inputs, whether it is still, and, when the run shows, what moves.
struct Frame {
    // The defaults describe a frame in motion with unchanged inputs and no run, so each case
    // spells out only what differs.
    bool sameInputs { true };
    bool still { false };
    std::optional<RunMotion> run {};
    bool sizedBefore { false };   // the surface was sized (and so cleared) just before this frame
};

struct Planned {
    Redraw redraw;
    std::vector<Rect> clip;
    bool operator==(Planned const&) const = default;
};

// GoogleTest calls this to print a mismatch, showing the decision and its areas in words.
void PrintTo(Planned const& planned, std::ostream* out)
{
    *out << (planned.redraw == Redraw::Nothing ? "nothing" : planned.redraw == Redraw::Full ? "full" : "clipped");
    for (Rect const& area : planned.clip)
        *out << " [" << area.x << " " << area.y << " " << area.width << " " << area.height << "]";
}

Planned plan(RedrawPlanner& planner, Frame const& frame)
{
    // The clearing has to be reported before startFrame, or the planner would still count on a
    // picture that is gone.
    if (frame.sizedBefore)
        planner.surfaceCleared();
    Redraw redraw = planner.startFrame(frame.sameInputs, frame.still);
    // A skipped frame has no motion to plan, and without a run the answer of startFrame stands as
    // it is.
    if (redraw != Redraw::Nothing && frame.run)
        redraw = planner.planRun(*frame.run);
    return { redraw, planner.clip() };
}

std::vector<Rect> const oneTile { tileA };
std::vector<Rect> const twoTiles { tileA, tileB };
std::vector<Rect> const noTiles {};

// What moves in a frame of the run, every member spelled out.
RunMotion motion(bool wheelMoves, std::vector<Rect> const& tiles, std::optional<Rect> bubble = std::nullopt, bool shakes = false)
{
    // tilesMove is derived from the list, so the two facts cannot contradict each other in a case.
    return { .wheelMoves = wheelMoves, .tilesMove = !tiles.empty(), .changingTiles = tiles, .bubble = bubble, .bubbleShakes = shakes };
}

RunMotion const settled = motion(false, noTiles);
RunMotion const popping = motion(false, oneTile);
RunMotion const poppingOn = motion(false, twoTiles);
RunMotion const bubbleOnly = motion(false, noTiles, bubbleBox);
RunMotion const shaking = motion(false, noTiles, bubbleBox, true);
RunMotion const spinning = motion(true, noTiles);

// The board's first frame of a run, drawn in full: what every case starts from.
Frame const first { .sameInputs = false, .still = true, .run = settled };

Planned const full { Redraw::Full, {} };
Planned const nothing { Redraw::Nothing, {} };
Planned clipped(std::vector<Rect> areas)
{
    // The planner widens each area by 1, and the expected areas are grown the same way so that the
    // cases can name plain rectangles.
    for (Rect& area : areas)
        area = area.grown(1);
    return { Redraw::Clipped, areas };
}

TEST(RedrawPlanner, DecidesEachFrame)
{
    // Areas compare in order: in the moving tiles case the second clip holds the earlier tileA
    // first, then the current tileA and tileB. Tiles come before the bubble. When the tiles stop,
    // one full frame follows, while a vanished bubble needs only its old box redrawn. A full frame
    // is remembered too, which is why the popping frame after a resize is followed by a clip with
    // tileA twice.
    struct Case {
        char const* name;
        std::vector<Frame> frames;   // after `first`
        std::vector<Planned> expected;
    } const cases[] = {
        { "nothing moved and nothing changed", { { .still = true, .run = settled } }, { nothing } },
        { "a changed input while still", { { .sameInputs = false, .still = true, .run = settled } }, { full } },
        { "only tiles moving: where they are and where they were",
            { { .run = popping }, { .run = poppingOn } },
            { clipped({ tileA }), clipped({ tileA, tileA, tileB }) } },
        { "the last tile coming to rest is drawn in full, and then nothing",
            { { .run = popping }, { .still = true, .run = settled }, { .still = true, .run = settled } },
            { clipped({ tileA }), full, nothing } },
        { "a tile coming to rest while the bubble still fades",
            { { .run = popping }, { .run = bubbleOnly }, { .run = bubbleOnly } },
            { clipped({ tileA }), full, clipped({ bubbleBox, bubbleBox }) } },
        { "the bubble: where it is, then where it was",
            { { .run = bubbleOnly }, { .still = true, .run = settled }, { .still = true, .run = settled } },
            { clipped({ bubbleBox }), clipped({ bubbleBox }), nothing } },
        { "tiles and the bubble together, the drawn ones first",
            { { .run = bubbleOnly }, { .run = motion(false, oneTile, bubbleBox) } },
            { clipped({ bubbleBox }), clipped({ tileA, bubbleBox, bubbleBox }) } },
        { "a shaking bubble, and the frame after it", { { .run = shaking }, { .run = bubbleOnly } }, { full, full } },
        { "the wheel spinning, and the frame after it",
            { { .run = spinning }, { .run = popping }, { .run = popping } },
            { full, full, clipped({ tileA, tileA }) } },
        { "motion with nothing drawn directly", { { .run = settled } }, { nothing } },
        { "a resize, even to the same inputs", { { .still = true, .run = settled, .sizedBefore = true } }, { full } },
        { "a resize in motion", { { .run = popping, .sizedBefore = true }, { .run = popping } }, { full, clipped({ tileA, tileA }) } },
        { "a looks change while tiles move", { { .sameInputs = false, .run = popping }, { .run = popping } },
            { full, clipped({ tileA, tileA }) } },
        { "the scenery alone, with no run", { { .still = true }, { .sameInputs = false, .still = true }, { .still = true } },
            { nothing, full, nothing } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh planner for each case keeps the remembered areas of one sequence out of the
        // next.
        RedrawPlanner planner;
        // Everything after this relies on a complete picture being on the surface, so a wrong
        // first frame ends the test.
        ASSERT_EQ(plan(planner, first), full);
        ASSERT_EQ(c.frames.size(), c.expected.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(plan(planner, c.frames[i]), c.expected[i]) << "frame " << i + 1;
    }
}

TEST(RedrawPlanner, NeverSkipsTheFirstFrameNorOneInMotion)
{
    RedrawPlanner planner;
    EXPECT_EQ(planner.startFrame(true, true), Redraw::Full);   // the surface holds no picture yet
    // planRun is not called in this test, so a frame in motion stays a full redraw.
    EXPECT_EQ(planner.startFrame(true, false), Redraw::Full);
    EXPECT_EQ(planner.startFrame(true, true), Redraw::Full);   // the last frame drawn was in motion
    EXPECT_EQ(planner.startFrame(true, true), Redraw::Nothing);
}

}
}
