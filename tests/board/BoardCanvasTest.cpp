// The board as the controller drives it: the path's word, the animation starters, and what a frame
// asks of the drawing context — above all, when the cached background and grid layer are redrawn.
#include "game/board/BoardCanvas.h"
#include "tests/support/RecordingDrawingContext.h"
#include "tests/support/TellingRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace lexorb {
namespace {

using testing::levelOne;
using testing::levelSix;
using testing::number;
using testing::RecordingDrawingContext;

// Its ground colour #6fbf73 is the base of the hill colours, and its accent #3a8f4a gives the tile
// lip, the swipe line and the bubble's pill, so the colours expected below are worked out from
// this row.
ChapterTheme const meadow { "Meadow", { "#7cc8f0", "#d9f2ff" }, "#6fbf73", "#3a8f4a" };
// Differs from meadow in every field, so a switch between the two shows. The scenery test also
// expects stars for it where meadow gets a sun.
ChapterTheme const aurora { "Aurora", { "#1f3a6b", "#5fd1b0" }, "#24456b", "#2a8f7a" };

// Level six ("aerl", 6 × 4 cells) in the host's opening window at a pixel ratio of 2: tiles of 58
// with the grid at (376, 130), wheel at (550, 630) with radius 150, letter discs of 40.5.
class BoardCanvasTest : public ::testing::Test {
protected:
    BoardCanvasTest()
    {
        // The layout comes first and the run second, as the tests for a new run and the menu also
        // rely on a board that has its size. At a pixel ratio of 2, 1100 × 800 units become
        // surfaces of 2200 × 1600 pixels.
        board.layout(1100, 800, 2);
        board.setRun(&run, meadow);
    }

    // One frame as the frame loop makes it; the main context forgets the calls of earlier frames,
    // the caches keep theirs until forgetCaches().
    void frame(double step = 0.016)
    {
        // The recording is emptied before the scale is set, so each frame's list starts with
        // exactly one setTransform. drew() subtracts that call, and the menu test expects it as
        // the first entry.
        context.clear();
        context.setTransform(2, 0, 0, 2, 0, 0);
        board.render(context, step);
    }
    // Frames until `seconds` have passed.
    void frames(double seconds)
    {
        // The quotient is rounded because a decimal such as 0.05 has no exact binary form: a
        // result just under a whole number would be cut down and lose a frame. So 0.75 gives 15
        // frames and 0.25 gives 5.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.05)); ++i)
            frame(0.05);
    }
    // Whether the board drew anything in the last frame; the scale is the frame loop's, and asking
    // for the display face draws nothing.
    bool drew() const { return context.calls.size() - 1 > context.count("fontAvailable"); }
    void forgetCaches()
    {
        // The surfaces are kept and just their recordings are emptied, so a later call in one of
        // them proves that the cache was drawn again. Before the first frame there are none and
        // the loop does nothing.
        for (auto& surface : context.surfaces)
            surface->clear();
    }
    // Surfaces are numbered in order of creation: index 0 is the one drawn as "#1" in the main
    // context, index 1 the one drawn as "#2". They come into being during a frame, so at() throws
    // if a test asks too early.
    RecordingDrawingContext& background() { return *context.surfaces.at(0); }
    // Needs a frame with a run on the board; the menu creates the background surface alone.
    RecordingDrawingContext& layer() { return *context.surfaces.at(1); }

    // The declaration order matters: the run is built from the dictionary and the board is given
    // the run's address, so each member is constructed before, and destroyed after, the one that
    // depends on it.
    Dictionary dictionary;
    PuzzleRun run { levelSix, dictionary };
    BoardCanvas board;
    RecordingDrawingContext context;
};

// The path holds indices into the wheel's letters, and its order decides the spelling: 2 then 0
// gives "pt". Without a run there are no letters to look up, so the same path gives an empty word.
TEST_F(BoardCanvasTest, WordJoinsThePathsLetters)
{
    Dictionary none;
    PuzzleRun top(levelOne, none);
    board.setRun(&top, meadow);
    board.setPath({ 2, 0 });
    EXPECT_EQ(board.word(), "pt");
    board.setRun(nullptr, meadow);
    board.setPath({ 2, 0 });
    EXPECT_EQ(board.word(), "");
}

// Indices name places on the wheel, not fixed letters. In "aerl" index 1 is "e"; after the change
// to "lrea" the same index, hit at the same disc, spells "r".
TEST_F(BoardCanvasTest, AShuffleKeepsTheDiscsAndMovesTheLetters)
{
    std::vector<Point> before = board.geometry().letterCentres;
    run.setLetters("lrea");
    board.placeLetters();
    EXPECT_EQ(board.geometry().letterCentres, before);
    Point onSecond = board.letterPos(1);
    ASSERT_EQ(board.letterAt(onSecond.x, onSecond.y, 1), 1);
    board.setPath({ 1 });
    EXPECT_EQ(board.word(), "r");
}

TEST_F(BoardCanvasTest, SetRunLaysOutTheNewGridAndForgetsTheOldOnesAnimations)
{
    // A path, a tile's pop, a flying word and a refusal are all set going with no frame in
    // between, so what is read after setRun() is due to that call and not to time passing.
    board.setPath({ 0, 1 });
    board.cellShown(Cell { 2, 1 });
    board.bonus("ear");
    board.nope("lea");
    Dictionary none;
    PuzzleRun top(levelOne, none);   // 3 × 3
    board.setRun(&top, aurora);
    EXPECT_TRUE(board.path().empty());
    EXPECT_TRUE(board.animation().cellT().empty());
    EXPECT_TRUE(board.animation().floaters().empty());
    // The shake reads 0.4, the figure a 0.1 second frame brings down to 0.3 in the refusal case of
    // the bubble test. Unlike the path, the pops and the floaters, it is not cleared by a new run.
    EXPECT_DOUBLE_EQ(board.animation().shakeT(), 0.4);
    EXPECT_EQ(board.geometry().cellSize, 58);
    // The grid is centred in the window: three columns of 58 take 174 units, and (1100 - 174) / 2
    // = 463. Level six, with six columns, starts at 376 by the same sum.
    EXPECT_EQ(board.geometry().gridX, 463);
    EXPECT_EQ(board.geometry().letterCentres.size(), 3u);
    EXPECT_EQ(board.ch(), aurora);
}

TEST_F(BoardCanvasTest, WordFoundAcknowledgesWhateverThePathSpells)
{
    // wordFound() receives cells but takes the word from the path as it stands: letters 1, 0, 2 of
    // "aerl" spell "ear". A caller must therefore report the word before it clears the path.
    board.setPath({ 1, 0, 2 });
    board.wordFound(run.slots()[1].cells);
    EXPECT_EQ(board.animation().okWord(), "ear");
    EXPECT_EQ(board.animation().okColor(), "#fff");
    // The acknowledgement's time starts at 0.6 seconds. No frame has run, so nothing has been
    // taken off it yet.
    EXPECT_DOUBLE_EQ(board.animation().okT(), 0.6);

    board.setPath({});   // a hint completed the word: nothing to say
    board.wordFound(run.slots()[3].cells, "#abcdef");
    EXPECT_EQ(board.animation().okWord(), "");
    EXPECT_EQ(board.animation().okColor(), "#abcdef");
}

TEST_F(BoardCanvasTest, ABonusWordFliesToTheJarItWasGiven)
{
    // The target is copied into the floater when bonus() is called. The second setJar() moves the
    // jar while the word is on its way, and the floater still aims for (40, 700).
    board.setJar({ 40, 700 });
    board.bonus("lea");
    board.setJar({ 900, 60 });
    ASSERT_EQ(board.animation().floaters().size(), 1u);
    EXPECT_EQ(board.animation().floaters()[0], (Floater { "LEA", 550, 450, 40, 700, 0, "#ffe48a" }));
    // Fifteen frames of 0.05 leave the word in flight at about 0.75 seconds; the sixteenth, at
    // about 0.8, removes it.
    frames(0.75);
    EXPECT_EQ(board.animation().floaters().size(), 1u);
    frames(0.05);
    EXPECT_TRUE(board.animation().floaters().empty());
}

TEST_F(BoardCanvasTest, TheMenuShowsOnlyTheCachedBackground)
{
    // With no run there is no grid to cache, so a single surface is created, at 1100 × 2 by 800 ×
    // 2 pixels.
    board.setRun(nullptr, meadow);
    frame();
    EXPECT_EQ(context.matching("createSurface"), (std::vector<std::string> { "createSurface 2200x1600 #1" }));
    forgetCaches();
    // Without this call the second frame would have nothing new to show and would draw nothing.
    // Restating the size forces a full frame while the cached picture stays valid.
    board.layout(1100, 800, 2);   // the surface sized again, to the same size: drawn again from the cache
    frame();
    // The copy is made under the identity transform, because the cache already has the size of the
    // surface in pixels; under the frame's scale of 2 it would come out twice as large. The save
    // and restore bring that scale back.
    EXPECT_EQ(context.calls, (std::vector<std::string> {
                                 "setTransform 2 0 0 2 0 0",
                                 "save",
                                 "setTransform 1 0 0 1 0 0",
                                 "drawImage #1 0 0",
                                 "restore",
                             }));
    EXPECT_TRUE(background().calls.empty());
    // The clock runs on in the menu: two frames of 0.016 add up to 0.032.
    EXPECT_DOUBLE_EQ(board.animation().time(), 0.032);
}

TEST_F(BoardCanvasTest, AFrameOverCurrentCachesCopiesTheLayerAndDrawsOnlyTheWheel)
{
    frame();
    ASSERT_EQ(context.surfaces.size(), 2u);
    forgetCaches();
    board.layout(1100, 800, 2);   // the surface sized again, to the same size: the caches still hold
    frame();
    // The layer is copied alone, without the background under it, so it must hold the scenery as
    // well as the grid. That is why a change of scenery has to redraw both caches.
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #2 0 0" }));
    EXPECT_EQ(context.count("createSurface"), 0u);
    EXPECT_TRUE(background().calls.empty());
    EXPECT_TRUE(layer().calls.empty());
    // The letters sit 94.5 units from the wheel's centre, starting at the top and going clockwise,
    // and the text is set one unit below the disc's centre: 630 - 94.5 + 1 = 536.5.
    EXPECT_EQ(context.matching("fillText"), (std::vector<std::string> {
                                                 "fillText A 550 536.5",
                                                 "fillText E 644.5 631",
                                                 "fillText R 550 725.5",
                                                 "fillText L 455.5 631",
                                             }));
    // The size is 1.15 × 40.5 = 46.6, rounded to 47. The font is set once for the four letters.
    EXPECT_EQ(context.count("font 700 47px Fredoka, sans-serif"), 1u);
}

// Under a screen with no backdrop the board shows the scenery alone (no disc, tiles, letters or path),
// its animations stand still, and the puzzle returns exactly as it was left.
TEST_F(BoardCanvasTest, AHiddenRunLeavesTheSceneryAlone)
{
    // The run is left with a pop in progress and a path on the wheel, so that hiding it has
    // something to stop and showing it again has something to bring back.
    run.reveal(run.slots()[0]);
    board.wordFound(run.slots()[0].cells);
    board.setPath({ 0, 1 });
    frame();
    double clock = board.animation().time();
    // The background has to be drawn again without the disc, and emptying its recording first
    // keeps the earlier drawing, which had the disc, out of the counts.
    forgetCaches();
    board.setRunHidden(true);
    frame();
    EXPECT_EQ(context.count("fillText"), 0u);
    EXPECT_EQ(context.count("lineTo"), 0u);
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #1 0 0" }));
    EXPECT_EQ(background().count("arc 550 630 150"), 0u) << "no wheel disc in the scenery";
    frame();
    EXPECT_FALSE(drew()) << "the held pop does not move the scenery";
    // Two frames have run while hidden and the clock has not moved, so the pop cannot finish
    // unseen.
    EXPECT_DOUBLE_EQ(board.animation().time(), clock);
    EXPECT_EQ(board.path(), (std::vector<int> { 0, 1 }));

    forgetCaches();
    board.setRunHidden(false);
    frame();
    EXPECT_EQ(context.count("fillText A 550 536.5"), 1u);
    // The clock resumes from where it stood and gains one frame's step; the time spent hidden is
    // not made up.
    EXPECT_DOUBLE_EQ(board.animation().time(), clock + 0.016);
    EXPECT_GE(background().count("arc 550 630 150"), 1u) << "the disc is back";
}

struct LayerChange {
    char const* name;
    // Makes one change between two settled pairs of frames. The twin is there for the case that
    // swaps the run itself; the other cases leave it alone.
    std::function<void(BoardCanvas&, PuzzleRun&, RecordingDrawingContext&, PuzzleRun& twin)> change;
    // In the table, whatever redraws the background redraws the layer too, because the layer
    // contains the scenery. The reverse does not hold: a new letter, face colour or font touches
    // the layer alone.
    bool redrawsLayer;
    bool redrawsBackground;
};

TEST_F(BoardCanvasTest, TheCachesAreRedrawnExactlyWhenWhatTheyShowChanges)
{
    LayerChange const changes[] {
        { "nothing", [](auto&, auto&, auto&, auto&) { }, false, false },
        { "a cell shown", [](auto&, PuzzleRun& run, auto&, auto&) { (void)run.hintLetter(); }, true, false },
        { "the tile face", [](BoardCanvas& board, auto&, auto&, auto&) { board.setFace("#fff3c4"); }, true, false },
        { "the same theme again", [](BoardCanvas& board, auto&, auto&, auto&) { board.setTheme(meadow); }, false, false },
        { "the accent", [](BoardCanvas& board, auto&, auto&, auto&) {
              // The name stays the same and just the accent differs, so a comparison of themes by
              // name would miss this change and leave old colours in both caches.
              ChapterTheme recoloured = meadow;
              recoloured.accent = "#8f3a4a";
              board.setTheme(recoloured); }, true, true },
        { "the display face arriving", [](auto&, auto&, RecordingDrawingContext& context, auto&) { context.fontsAvailable = !context.fontsAvailable; }, true, false },
        { "the window size", [](BoardCanvas& board, auto&, auto&, auto&) { board.layout(1000, 800, 2); }, true, true },
        { "the pixel ratio", [](BoardCanvas& board, auto&, auto&, auto&) { board.layout(1100, 800, 1); }, true, true },
        { "another run of the same puzzle", [](BoardCanvas& board, auto&, auto&, PuzzleRun& twin) { board.setRun(&twin, meadow); }, true, false },
        { "the pointer and the path", [](BoardCanvas& board, auto&, auto&, auto&) {
              // The path and the pointer appear in the wheel, the line and the bubble, which are
              // drawn straight to the main context, so neither cache depends on them.
              board.setPath({ 0 });
              board.setPointer(Point { 10, 10 }); }, false, false },
    };
    for (LayerChange const& change : changes) {
        SCOPED_TRACE(change.name);
        // These locals hide the fixture's members of the same names, so each case starts from new
        // caches and its result does not depend on the cases before it.
        BoardCanvas board;
        Dictionary dictionary;
        PuzzleRun run(levelSix, dictionary);
        PuzzleRun twin(levelSix, dictionary);   // the same puzzle, freshly started
        RecordingDrawingContext context;
        board.layout(1100, 800, 2);
        board.setRun(&run, meadow);
        // The first frame creates and fills both caches, the second shows them settled. The counts
        // taken next are the baseline that the change is measured against.
        board.render(context, 0.016);
        board.render(context, 0.016);
        std::size_t layerDrawn = context.surfaces.at(1)->count("resize");
        std::size_t backgroundDrawn = context.surfaces.at(0)->count("resize");

        change.change(board, run, context, twin);
        // Two frames follow the change so that the difference tells a single redraw, 1, from a
        // cache that is redrawn in each frame, which would give 2.
        board.render(context, 0.016);
        board.render(context, 0.016);
        EXPECT_EQ(context.surfaces.at(1)->count("resize") - layerDrawn, change.redrawsLayer ? 1u : 0u);
        EXPECT_EQ(context.surfaces.at(0)->count("resize") - backgroundDrawn, change.redrawsBackground ? 1u : 0u);
        // render() is called directly and the context is not cleared in between, so this count
        // covers all four frames of the case.
        EXPECT_EQ(context.count("createSurface"), 2u);   // surfaces are reused, only resized
    }
}

TEST_F(BoardCanvasTest, PoppingTilesAreDrawnDirectlyOverTheBackground)
{
    // A step of 0 draws without moving time. The caches are filled here, before the hint, so the
    // later frames tell whether the layer is redrawn.
    frame(0);
    std::optional<Cell> hinted = run.hintLetter();
    ASSERT_TRUE(hinted);
    // hintLetter() changes the run; this call tells the board to animate the cell. Without it the
    // letter would go straight into the layer, as in the "a cell shown" case of the cache test.
    board.cellShown(*hinted);
    frame(0);
    // While a tile moves, the frame starts from the bare background, since the layer would show
    // that tile at rest beneath the moving one.
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #1 0 0" }));
    EXPECT_EQ(context.count("scale 0.6 0.6"), 1u);   // the new tile, at the start of its pop
    EXPECT_EQ(context.count("fillText"), 1u + 4u);   // its letter, then the wheel

    forgetCaches();
    // Five frames bring the pop to 0.25 seconds. The run already shows a new letter, but the layer
    // is left alone until the pop ends, at 0.3, and is then redrawn once.
    frames(0.25);
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #1 0 0" }));
    EXPECT_TRUE(layer().calls.empty());
    frames(0.05);
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #2 0 0" }));
    EXPECT_EQ(layer().count("resize"), 1u);   // the layer now holds the new letter
    EXPECT_EQ(layer().count("fillText"), 1u);
    frames(0.05);
    EXPECT_FALSE(drew()) << "the pop is over and the layer is on the surface";
}

// Once a frame is on the surface, a frame in which only tiles and the bubble move redraws just the
// cells and the bubble that change, under a clip; anything else in motion, a change of what the frame
// reads, or the last tile coming to rest brings a full frame.
TEST_F(BoardCanvasTest, OnlyTheTilesAndTheBubbleThatChangeAreRedrawn)
{
    // A cell's area in the recording: its 58-unit square from the grid's corner, and a unit around it.
    auto cellArea = [&](Cell key) {
        // For cell 2,1 the corner is (492, 188), which gives "rect 491 187 60 60": one unit more
        // on each side of the 58-unit square.
        Point corner = board.cellPos(key);
        return "rect " + number(corner.x - 1) + " " + number(corner.y - 1) + " 60 60";
    };
    frame(0);
    board.setPath({ 1, 0, 3 });   // e, a, l
    frame(0);
    EXPECT_EQ(context.count("clip"), 0u) << "a new path changes the wheel";

    Slot const& found = run.slots()[0];
    run.reveal(found);
    // Comes before the path is cleared, because the bubble's word is read from the path; in the
    // opposite order there would be no word and no bubble area to look for below.
    board.wordFound(found.cells);
    board.setPath({});
    frame(0);
    EXPECT_EQ(context.count("clip"), 0u) << "newly shown cells and the path's end change the key: in full";

    // The first frame in which time alone has changed the picture: the shown cells and the path
    // are as in the frame before, so a partial redraw is possible.
    frame(0.05);
    std::vector<std::string> areas = context.matching("rect");
    ASSERT_EQ(context.count("clip"), 1u);
    std::vector<std::string> expected;
    // Both the area where a tile was and the area it now takes must be in the clip, or an outdated
    // edge would stay on the surface. The cells' areas come out the same in both passes.
    for (int pass = 0; pass < 2; ++pass)   // the cells as drawn, then as they come
        for (Cell key : found.cells)
            expected.push_back(cellArea(key));
    ASSERT_EQ(areas.size(), expected.size() + 2) << "the cells, then the bubble as drawn and as it comes";
    EXPECT_EQ(std::vector<std::string>(areas.begin(), areas.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(areas[expected.size()], areas[expected.size() + 1]) << "the bubble stays where it was";
    // The tiles are still popping, so the copy comes from the background and not from the layer.
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #1 0 0" }))
        << "the scenery is copied whole, under the clip";
    EXPECT_EQ(context.count("arc "), 0u) << "the wheel lies outside the clip: its letters are not even recorded";
    // A save without its restore would leave the clip in force, and the full frames that follow
    // would be cut down to the old areas.
    EXPECT_EQ(context.count("restore"), context.count("save"));

    // One frame of 0.05 has already run, so this stretch ends 0.05 past the bubble's length, on
    // the frame that wipes the bubble's area. The tiles have come to rest by then, so the wipe can
    // copy from the layer.
    frames(BoardAnimation::acknowledgementLength);
    EXPECT_EQ(context.count("clip"), 1u) << "the frame after the bubble's last clears where it was";
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #2 0 0" }));
    EXPECT_EQ(context.count("fillText"), 0u) << "nothing but the cached grid meets the bubble's area";
    frame(0.05);
    EXPECT_FALSE(drew()) << "the bubble has gone and the tiles are at rest";

    struct Case {
        char const* name;
        // Starts one kind of change on the fixture's board; the lambdas capture by reference and
        // are called while the test is still running.
        std::function<void()> start;
    };
    // Motions that reach beyond single tiles and the bubble, and a surface that has been sized
    // again, cannot be covered by the small areas, so a frame without a clip is expected.
    Case const whole[] {
        { "a flight", [&] { board.bonus("ear"); } },
        { "a refusal's shake", [&] { board.nope("lea"); } },
        { "the shuffle pulse", [&] { board.setSpin(1); } },
        { "a layout to the same size", [&] { board.layout(1100, 800, 2); } },
    };
    for (Case const& c : whole) {
        SCOPED_TRACE(c.name);
        c.start();
        frame(0.05);
        EXPECT_TRUE(drew());
        EXPECT_EQ(context.count("clip"), 0u);
        // A full second lets the change die away, the longest being the flight of about 0.8
        // seconds, so that the next case starts from rest.
        frames(1);
    }

    board.again(found.cells);
    frame(0.05);
    EXPECT_EQ(context.count("clip"), 1u) << "a flash redraws its cells alone";
    EXPECT_EQ(context.count("rect"), found.cells.size()) << "no cell was away from rest before";
    // Starts at 1 because the frame above already belongs to the flash. The background is copied
    // as long as tiles are away from rest, so the loop stops at the first frame that does without
    // it; the limit of 20 ends the test if that never happens.
    int flashFrames = 1;
    while (flashFrames < 20 && context.count("drawImage #1")) {
        frame(0.05);
        ++flashFrames;
    }
    // The flash lasts 0.6 seconds, which is twelve frames of 0.05.
    EXPECT_EQ(flashFrames, 13) << "twelve frames of the flash and the one after it";
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #2 0 0" }))
        << "the frame in which the tiles come to rest is drawn in full, from the cached grid";
    EXPECT_EQ(context.count("clip"), 0u);
    frame(0.05);
    EXPECT_FALSE(drew());
}

TEST_F(BoardCanvasTest, ARepeatedWordFlashesItsTilesBackToTheFace)
{
    run.reveal(run.slots()[1]);   // "ear", shown without a pop, as a restored run would be
    frame(0);
    board.again(run.slots()[1].cells);
    frame(0.3);
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #1 0 0" }));
    // Green goes from 228 to 255 and blue from 138 to 255; half-way they are 241.5 and 196.5,
    // rounded to 242 and 197. Red is 255 at both ends.
    EXPECT_EQ(context.count("fillStyle rgb(255,242,197)"), 3u);   // half-way from "#ffe48a" to white
    EXPECT_EQ(context.count("scale"), 0u);
    // The two steps reach 0.59, just inside the flash's 0.6 seconds; the next one passes it and
    // the layer takes over.
    frame(0.29);
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #1 0 0" }));
    frame(0.02);
    EXPECT_EQ(context.matching("drawImage"), (std::vector<std::string> { "drawImage #2 0 0" }));
}

TEST_F(BoardCanvasTest, HiddenTilesCarryABandWithTwoRoundedCorners)
{
    RecordingDrawingContext grid;
    board.drawGrid(grid);
    // Cell 2,1 comes first: corner (492, 188), inset 3.48, side 51.04, band 9.1872 high.
    double const x = 492 + 3.48;
    double const y = 188 + 3.48;
    double const s = 51.04;
    double const band = 0.18 * s;
    // Picks the seven calls of the first cell's band by position, so an extra call drawn before it
    // shifts this window and fails the comparison. The radius equals the band's height, and a
    // rounded right angle uses up one radius of each side it joins; one corner therefore takes a
    // whole short side, which is how two of the four come out round.
    std::vector<std::string> firstBand(grid.calls.begin() + 12, grid.calls.begin() + 19);
    EXPECT_EQ(firstBand, (std::vector<std::string> {
                             "beginPath",
                             "moveTo " + number(x + band) + " " + number(y + s - band),
                             "arcTo " + number(x + s) + " " + number(y + s - band) + " " + number(x + s) + " " + number(y + s) + " " + number(band),
                             "arcTo " + number(x + s) + " " + number(y + s) + " " + number(x) + " " + number(y + s) + " " + number(band),
                             "arcTo " + number(x) + " " + number(y + s) + " " + number(x) + " " + number(y + s - band) + " " + number(band),
                             "arcTo " + number(x) + " " + number(y + s - band) + " " + number(x + s) + " " + number(y + s - band) + " " + number(band),
                             "closePath",
                         }));
    // No cell has been revealed, so there is one band for each cell of the run and no letter at
    // all.
    EXPECT_EQ(grid.count("fillStyle rgba(255,255,255,.55)"), run.cells().size());
    EXPECT_EQ(grid.count("fillText"), 0u);
}

TEST_F(BoardCanvasTest, ShownTilesHaveAFaceALipAndTheirLetter)
{
    run.reveal(run.slots()[4]);   // "era" across the top row
    RecordingDrawingContext grid;
    board.drawGrid(grid);
    EXPECT_EQ(grid.count("fillStyle #ffffff"), 3u);
    EXPECT_EQ(grid.count("fillStyle rgb(52,129,67)"), 3u);   // the accent, darkened by a tenth
    EXPECT_EQ(grid.count("font 700 32px Fredoka, sans-serif"), 1u);   // 0.62 × 51.04
    // In the run's cell order: 2,0 came with "are", before "era".
    EXPECT_EQ(grid.matching("fillText"), (std::vector<std::string> { "fillText A 0 1.021", "fillText E 0 1.021", "fillText R 0 1.021" }));
    // A tile is drawn around its own centre: cell 2,0 has its corner at (492, 130), and half a
    // cell, 29, is added to both. This is why the letters above stand at x = 0, with y a fiftieth
    // of the side, 1.021.
    EXPECT_EQ(grid.matching("translate").front(), "translate 521 159");
}

struct BubbleCase {
    char const* name;
    std::function<void(BoardCanvas&)> setUp;
    char const* text;
    // How far the bubble is pushed sideways from the middle of the window at x = 550; just the
    // refusal's shake makes it other than 0.
    double dx;
    char const* pill;
    char const* colour;
};

TEST_F(BoardCanvasTest, ThePreviewBubbleShowsTheSwipeTheRefusalOrTheAcknowledgement)
{
    BubbleCase const cases[] {
        { "a swipe", [](BoardCanvas& board) { board.setPath({ 0, 2 }); }, "AR", 0, "#3a8f4a", "#ffffff" },
        { "a refusal", [](BoardCanvas& board) { board.nope("rae"); }, "RAE", 6 * std::sin(50 * 0.3), "rgba(0,0,0,.25)", "#ffb0a0" },
        { "a repeat", [](BoardCanvas& board) { board.acknowledge("ear", 0.6, "#ffe48a"); }, "EAR", 0, "rgba(0,0,0,.25)", "#ffe48a" },
        { "a swipe over a refusal", [](BoardCanvas& board) {
              board.nope("rae");
              board.setPath({ 3 }); }, "L", 0, "#3a8f4a", "#ffffff" },
    };
    for (BubbleCase const& c : cases) {
        SCOPED_TRACE(c.name);
        BoardCanvas board;
        Dictionary dictionary;
        PuzzleRun run(levelSix, dictionary);
        board.layout(1100, 800, 2);
        board.setRun(&run, meadow);
        c.setUp(board);
        RecordingDrawingContext context;
        // The step of 0.1 takes the shake from 0.4 to 0.3, hence sin(50 × 0.3) in the table, an
        // offset of about 3.9. In the last case the swipe wins over the refusal and stands still.
        board.render(context, 0.1);

        // Counts 18 units for each character and 30 for the padding. "AR" comes to 66, so its pill
        // runs from 517 to 583 and its outline starts at 517 + 22 = 539.
        double width = 0.6 * 30 * std::string(c.text).size() + 30;
        double left = 550 - width / 2 + c.dx;
        std::vector<std::string> const& calls = context.calls;
        // The pill is found by its outline's starting point. It is 44 high, from 428 to 472, and
        // its radius of 22 is half of that, which makes the ends round.
        auto pill = std::find(calls.begin(), calls.end(), "moveTo " + number(left + 22) + " 428");
        ASSERT_NE(pill, calls.end());
        EXPECT_EQ(*(pill + 1), "arcTo " + number(left + width) + " 428 " + number(left + width) + " 472 22");
        // The outline takes six calls, moveTo, four arcTo and closePath, so the fill and the text
        // begin at the seventh.
        EXPECT_EQ(std::vector<std::string>(pill + 6, pill + 10), (std::vector<std::string> {
                                                                       std::string("fillStyle ") + c.pill,
                                                                       "fill",
                                                                       std::string("fillStyle ") + c.colour,
                                                                       "fillText " + std::string(c.text) + " " + number(550 + c.dx) + " 451",
                                                                   }));
    }
}

TEST_F(BoardCanvasTest, TheBubbleMeasuresItsTextOnlyWhenItChanges)
{
    std::vector<std::size_t> measured;
    auto measuredFrame = [&] {
        frame();
        // frame() empties the recording first, so each entry counts the measurements of one frame
        // and not a running total.
        measured.push_back(context.count("measureText"));
    };
    board.setPath({ 0 });
    measuredFrame();
    measuredFrame();
    board.setPath({ 0, 1 });
    measuredFrame();
    measuredFrame();
    // A change of font availability changes the width of the same word, so the stored measurement
    // must be given up even though the text has not changed.
    context.fontsAvailable = false;
    measuredFrame();
    measuredFrame();
    EXPECT_EQ(measured, (std::vector<std::size_t> { 1, 0, 1, 0, 1, 0 }));
}

TEST_F(BoardCanvasTest, TheSwipeLineRunsThroughThePathToThePointer)
{
    board.setPath({ 0, 1 });
    board.setPointer(Point { 500, 700 });
    frame();
    // The line is 0.32 of the letter disc's radius: 0.32 × 40.5 = 12.96.
    auto stroke = std::find(context.calls.begin(), context.calls.end(), "lineWidth 12.96");
    ASSERT_NE(stroke, context.calls.end());
    auto start = std::find(context.calls.begin(), context.calls.end(), "moveTo 550 535.5");
    ASSERT_NE(start, context.calls.end());
    // The line joins the centres of the chosen letters and ends at the pointer, which need not be
    // on a letter. The style is set after the save, so its transparency can be undone and does not
    // reach what is drawn next.
    EXPECT_EQ(std::vector<std::string>(start, start + 9), (std::vector<std::string> {
                                                               "moveTo 550 535.5",
                                                               "lineTo 644.5 630",
                                                               "lineTo 500 700",
                                                               "save",
                                                               "globalAlpha 0.85",
                                                               "strokeStyle #3a8f4a",
                                                               "lineWidth 12.96",
                                                               "lineCap round",
                                                               "lineJoin round",
                                                           }));
    // Selected letters: accent discs with white letters and no outline.
    EXPECT_EQ(std::count(context.calls.begin(), context.calls.end(), "stroke"), 1 + 2);
    EXPECT_EQ(context.count("fillStyle #ffffff"), 2u + 2u + 1u);   // letters, unselected discs, the bubble's text
}

TEST_F(BoardCanvasTest, TheShufflePulseShrinksTheLetters)
{
    board.setSpin(1);
    // Half-way through the pulse the discs are at 0.7 of their size, 28.35, with their centres
    // unmoved; after a third of a second they are back at 40.5. The space closing the searched
    // text marks the end of the radius, so a longer number cannot match.
    frame(1.0 / 6);
    EXPECT_EQ(context.count("arc 550 535.5 " + number(40.5 * 0.7) + " "), 1u);
    EXPECT_EQ(context.count("font 700 33px Fredoka, sans-serif"), 1u);   // 1.15 × 28.35
    frame(1.0 / 6);
    EXPECT_EQ(context.count("arc 550 535.5 40.5 "), 1u);
}

struct SceneryCase {
    ChapterTheme theme;
    bool stars;
};

TEST_F(BoardCanvasTest, NightThemesShowStarsAndTheOthersASun)
{
    // Just the sky differs from aurora and stars are still expected, so the choice between stars
    // and sun cannot hang on the exact sky colours.
    ChapterTheme recolouredAurora = aurora;
    recolouredAurora.sky = { "#223344", "#556677" };
    SceneryCase const cases[] {
        { meadow, false },
        { aurora, true },
        { { "Starlight", { "#1a1f4a", "#4a3a8f" }, "#2a2f5e", "#6a5fd9" }, true },
        { recolouredAurora, true },
    };
    for (auto const& [theme, stars] : cases) {
        SCOPED_TRACE(theme.name);
        // Neighbouring rows must hold different themes: setting the same one again keeps the
        // cached background, and the counts below would then read an empty recording.
        board.setTheme(theme);
        forgetCaches();
        frame();
        // One fillRect is taken off for the sky itself. What remains is one for each of the 70
        // stars, or a single one that carries the sun's radial gradient.
        EXPECT_EQ(background().count("fillRect") - 1, stars ? 70u : 1u);
        EXPECT_EQ(background().count("fillStyle radial"), stars ? 0u : 1u);
        EXPECT_EQ(background().count("fillStyle rgba(255,255,255,.8)"), stars ? 1u : 0u);
        // The gradient runs down the full 800 units, but its second colour is reached at 0.75, at
        // a height of 600, and holds from there on.
        EXPECT_EQ(background().matching("fillStyle linear"),
            (std::vector<std::string> { "fillStyle linear(0 0 0 800, 0 " + theme.sky[0] + ", 0.75 " + theme.sky[1] + ")" }));
    }
}

TEST_F(BoardCanvasTest, TheBackgroundDrawsHillsAndUnderAPuzzleTheWheelDisc)
{
    frame();
    EXPECT_EQ(background().matching("setTransform"), (std::vector<std::string> { "setTransform 2 0 0 2 0 0" }));
    // The three bands of hills grow more opaque from first to last, and the alpha goes back to 1
    // so that what is drawn after them is solid.
    EXPECT_EQ(background().matching("globalAlpha"), (std::vector<std::string> { "globalAlpha 0.55", "globalAlpha 0.75", "globalAlpha 0.95", "globalAlpha 1" }));
    // x = 0, 8, … 1096 and the right edge on each band, then the bottom-right corner.
    EXPECT_EQ(background().count("lineTo"), 3u * (138 + 2));
    // The colours follow from #6fbf73: the first band is 8% lighter, the others 4% and 16% darker.
    // For red, 111, that gives 122.5, 106.6 and 93.2, rounded to 123, 107 and 93.
    EXPECT_EQ(background().matching("fillStyle rgb("), (std::vector<std::string> { "fillStyle rgb(123,196,126)", "fillStyle rgb(107,183,110)", "fillStyle rgb(93,160,97)" }));
    EXPECT_EQ(background().count("arc 550 630 150 0 6.283 cw"), 1u);

    board.setRun(nullptr, meadow);
    forgetCaches();
    frame();
    // Going from a run to the menu takes the disc away, so the background is drawn again once
    // although the size and the theme are the same.
    EXPECT_EQ(background().count("resize 2200x1600"), 1u);
    EXPECT_EQ(background().count("arc"), 0u);
}

// The ridge of every band reaches the window's right edge at its own height: a last step that stops
// short of the edge would leave a wedge of sky between the ridge and the corner.
TEST_F(BoardCanvasTest, TheHillsReachTheRightEdgeAtEveryWidth)
{
    // The ridge advances in steps of 8. The first three widths leave a remainder, down to a single
    // unit at 361, so the edge needs a point of its own; 360 is a multiple of 8, where the edge
    // could come up twice.
    for (double width : { 1100.0, 390.0, 361.0, 360.0 }) {
        board.layout(width, 800, 1);
        forgetCaches();
        frame();
        std::vector<std::string> lines = background().matching("lineTo");
        ASSERT_EQ(lines.size() % 3, 0u) << width;
        std::size_t perBand = lines.size() / 3;
        for (std::size_t band = 0; band < 3; ++band) {
            // The last two points of a band are the ridge at the right edge and the bottom corner
            // below it. Searching from the back with a limit of 0 tests whether the text starts
            // with the given words.
            std::string const& edge = lines[band * perBand + perBand - 2];
            std::string const& corner = lines[band * perBand + perBand - 1];
            EXPECT_EQ(edge.rfind("lineTo " + number(width) + " ", 0), 0u) << width << ": " << edge;
            EXPECT_NE(edge, "lineTo " + number(width) + " 800") << width;   // on the ridge, not at the bottom
            EXPECT_EQ(corner, "lineTo " + number(width) + " 800") << width;
            // No point past the edge, and none twice at it.
            EXPECT_EQ(lines[band * perBand + perBand - 3].rfind("lineTo " + number(width) + " ", 0), std::string::npos) << width;
        }
    }
}

TEST_F(BoardCanvasTest, ATinySurfaceStillDrawsSomethingPositive)
{
    // A revealed tile brings its letter's font into the layer, so the check on font sizes has
    // something to look at.
    run.reveal(run.slots()[0]);
    board.layout(0, 0, 1);
    frame();
    // A window of no size still gets surfaces of one pixel by one.
    EXPECT_EQ(context.matching("createSurface"), (std::vector<std::string> { "createSurface 1x1 #1", "createSurface 1x1 #2" }));
    // The radius is the last number of an arcTo, so the text after the final space is read. With a
    // cell size near nothing, subtracting an inset could otherwise push it to zero or below.
    for (std::string const& call : layer().matching("arcTo"))
        EXPECT_GT(std::stod(call.substr(call.rfind(' ') + 1)), 0) << call;
    for (std::string const& call : layer().matching("font"))
        EXPECT_EQ(call.find("font 700 0px"), std::string::npos) << call;
}

}
}
