// Board layout for any window, and the wheel's hit test.
#include "game/board/BoardGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace lexorb {
namespace {

// Lays out the board for a given window and compares the result with numbers worked out by hand,
// then probes the hit test around the letter discs. Each step builds on the one before: the wheel
// comes from the window size, the grid fills the space left above the wheel, and the letters are
// placed on the wheel's ring. laidOut keeps that order, while tests that need only the wheel or an
// empty geometry skip the later steps. The remaining cases push the sizes to their limits, where
// floors have to hold.
BoardGeometry laidOut(double width, double height, int columns, int rows, std::size_t letters)
{
    BoardGeometry geometry;
    geometry.layoutWheel(width, height, 1);
    geometry.layoutGrid(columns, rows);
    geometry.placeLetters(letters);
    return geometry;
}

// letterZero is set only in rows whose first letter centre was worked out, and the loop skips that
// check in the others.
struct LayoutCase {
    char const* name;
    double width, height;
    int columns, rows;
    std::size_t letters;
    double wheelRadius, wheelX, wheelY, previewY;
    int cellSize, gridX, gridY;
    double letterRadius;
    std::optional<Point> letterZero;
};

TEST(BoardGeometry, LayoutOfTheTypicalWindows)
{
    // The rows share simple relations. At 1100x800 a fifth of the height is 160, capped to 150;
    // wheelY is 800 - 150 - 20 = 630 and previewY is 630 - 150 - 30 = 450. The grid gets the
    // height from 72 down to 30 above previewY, 348 here, so 8 rows give cells of 43 once 43.5 is
    // cut, and the spare 4 is split to put gridY at 74. gridX centres the 344 wide grid: (1100 -
    // 344) / 2 = 378.
    LayoutCase const cases[] {
        { "tall narrow window, tiles at their cap", 400, 800, 3, 3, 3, 130, 200, 650, 490, 58, 113, 179, 35.1, Point { 200, 568.1 } },
        { "wide short window, wheel bound by height", 1280, 720, 8, 8, 7, 144, 640, 556, 382, 35, 500, 72, 28.8, std::nullopt },
        { "the host's opening size", 1100, 800, 8, 8, 7, 150, 550, 630, 450, 43, 378, 74, 30, Point { 550, 525 } },
        { "the host's smallest window", 360, 520, 8, 8, 7, 104, 180, 396, 262, 20, 100, 72, 20.8, std::nullopt },
        { "a large display, both caps", 1920, 1080, 8, 8, 7, 150, 960, 910, 730, 58, 728, 154, 30, std::nullopt },
        { "five letters", 1100, 800, 5, 4, 5, 150, 550, 630, 450, 58, 405, 130, 34.5, std::nullopt },
    };
    for (LayoutCase const& c : cases) {
        SCOPED_TRACE(c.name);
        BoardGeometry g = laidOut(c.width, c.height, c.columns, c.rows, c.letters);
        EXPECT_DOUBLE_EQ(g.wheelRadius, c.wheelRadius);
        EXPECT_DOUBLE_EQ(g.wheelX, c.wheelX);
        EXPECT_DOUBLE_EQ(g.wheelY, c.wheelY);
        EXPECT_DOUBLE_EQ(g.previewY, c.previewY);
        EXPECT_EQ(g.cellSize, c.cellSize);
        EXPECT_EQ(g.gridX, c.gridX);
        EXPECT_EQ(g.gridY, c.gridY);
        EXPECT_NEAR(g.letterRadius, c.letterRadius, 1e-9);
        ASSERT_EQ(g.letterCentres.size(), c.letters);
        if (c.letterZero) {
            EXPECT_NEAR(g.letterCentres[0].x, c.letterZero->x, 1e-9);
            EXPECT_NEAR(g.letterCentres[0].y, c.letterZero->y, 1e-9);
        }
    }
}

TEST(BoardGeometry, RingRadiusLeavesATenthOfTheWheelOutside)
{
    BoardGeometry g = laidOut(400, 800, 3, 3, 3);
    // The wheel radius is 130, so nine tenths of it is 117; taking off the letter radius of 35.1
    // leaves the ring at 81.9, and a disc at normal size ends exactly at 117.
    EXPECT_NEAR(std::hypot(g.letterCentres[0].x - g.wheelX, g.letterCentres[0].y - g.wheelY), 81.9, 1e-9);
}

TEST(BoardGeometry, WheelRadiusFloorsAt80OnShortOrNarrowWindows)
{
    struct Size {
        // A height of 400 gives a fifth of exactly 80, so the floor only starts to matter below
        // it. The narrow sizes reach the same floor through their width.
        double width, height;
    } const sizes[] { { 1100, 400 }, { 1100, 300 }, { 250, 900 }, { 200, 1200 }, { 100, 100 }, { 0, 0 } };
    for (auto [width, height] : sizes) {
        BoardGeometry g;
        g.layoutWheel(width, height, 1);
        EXPECT_DOUBLE_EQ(g.wheelRadius, 80) << width << "x" << height;
    }
    BoardGeometry justAbove;
    // 405 / 5 = 81 shows that the height takes over again right above the floor.
    justAbove.layoutWheel(1100, 405, 1);
    EXPECT_DOUBLE_EQ(justAbove.wheelRadius, 81);
}

TEST(BoardGeometry, TilesKeepAPositiveSizeOnTinySurfaces)
{
    struct Size {
        // At 360x340 the wheel's floor of 80 leaves previewY at 130, so the grid has 28 for 8
        // rows, or 3.5 a cell. At 200x300 the space is already negative, and at 30x900 the width
        // is what runs out.
        double width, height;
    } const sizes[] { { 360, 340 }, { 200, 300 }, { 30, 900 }, { 0, 0 } };
    for (auto [width, height] : sizes) {
        BoardGeometry g = laidOut(width, height, 8, 8, 7);
        EXPECT_EQ(g.cellSize, BoardGeometry::smallestCell) << width << "x" << height;
        // Tile side: cell − 2 × max(1.5, 0.06 × cell).
        EXPECT_GT(g.cellSize - 2 * std::max(1.5, 0.06 * g.cellSize), 0);
    }
}

TEST(BoardGeometry, LettersStartAtTheTopAndGoClockwise)
{
    BoardGeometry g = laidOut(1100, 800, 8, 8, 4);
    EXPECT_NEAR(g.letterCentres[1].x - g.wheelX, g.wheelY - g.letterCentres[0].y, 1e-9);   // right of the centre
    EXPECT_NEAR(g.letterCentres[1].y, g.wheelY, 1e-9);
    EXPECT_NEAR(g.letterCentres[2].y - g.wheelY, g.wheelY - g.letterCentres[0].y, 1e-9);   // below
    EXPECT_NEAR(g.letterCentres[3].x, 2 * g.wheelX - g.letterCentres[1].x, 1e-9);      // left
}

TEST(BoardGeometry, EnlargedDiscsNeverOverlapForThreeToSevenLetters)
{
    // Discs grow to 1.25 times their radius, so two neighbours stay apart only if their centres
    // are more than 2.5 radii from each other. With seven letters at height 800 the centres are
    // about 91 apart and 75 is needed.
    for (std::size_t letters = 3; letters <= 7; ++letters) {
        for (double height : { 520.0, 800.0, 1080.0 }) {
            BoardGeometry g = laidOut(1100, height, 8, 8, letters);
            double neighbours = std::hypot(g.letterCentres[1].x - g.letterCentres[0].x, g.letterCentres[1].y - g.letterCentres[0].y);
            EXPECT_GT(neighbours, 2 * 1.25 * g.letterRadius) << letters << " letters at height " << height;
            for (std::size_t i = 0; i < letters; ++i) {
                EXPECT_EQ(g.letterAt(g.letterCentres[i].x, g.letterCentres[i].y, 1.25), int(i));
                EXPECT_EQ(g.letterAt(g.letterCentres[i].x, g.letterCentres[i].y, 0.85), int(i));
            }
        }
    }
}

TEST(BoardGeometry, HitTestCountsTheRimAndNothingBeyondIt)
{
    BoardGeometry g = laidOut(1100, 800, 8, 8, 7);   // letter 0 at (550, 525), lr 30
    // The literal coordinates below rest on this centre, so a change of layout stops the test here
    // instead of failing every row. The reach is 30 × 1.25 = 37.5 or 30 × 0.85 = 25.5, and a
    // distance equal to it still hits.
    ASSERT_EQ(g.letterCentres[0], (Point { 550, 525 }));
    struct HitCase {
        double x, y, factor;
        int expected;
    } const cases[] {
        { 550 + 37.5, 525, 1.25, 0 },
        { 550, 525 - 37.5, 1.25, 0 },
        { 550 - 25.5, 525, 0.85, 0 },
        { 550 + 30, 525, 1, 0 },
        { 550 + 37.5001, 525, 1.25, -1 },
        { 550, 525 - 25.5001, 0.85, -1 },
        { 550 + 30.0001, 525, 1, -1 },
        { g.wheelX, g.wheelY, 1.25, -1 },   // the centre of the wheel holds no letter
    };
    for (auto [x, y, factor, expected] : cases)
        EXPECT_EQ(g.letterAt(x, y, factor), expected) << x << "," << y << " × " << factor;

    // Halfway between two neighbours is about 45.6 from either centre, beyond even the enlarged
    // reach of 37.5.
    Point between { (g.letterCentres[0].x + g.letterCentres[1].x) / 2, (g.letterCentres[0].y + g.letterCentres[1].y) / 2 };
    EXPECT_EQ(g.letterAt(between.x, between.y, 1.25), -1);
}

TEST(BoardGeometry, NoLettersNoHit)
{
    BoardGeometry g;
    EXPECT_EQ(g.letterAt(g.wheelX, g.wheelY - 80, 1.25), -1);
    // An index without a letter falls back to the wheel's centre instead of reading past the empty
    // list.
    EXPECT_EQ(g.letterPos(0), (Point { g.wheelX, g.wheelY }));
}

TEST(BoardGeometry, CellPosIsTheSquaresTopLeftCorner)
{
    BoardGeometry g = laidOut(1100, 800, 8, 8, 7);   // cell 43 at (378, 74)
    EXPECT_EQ(g.cellPos(Cell { 0, 0 }), (Point { 378, 74 }));
    EXPECT_EQ(g.cellPos(Cell { 3, 2 }), (Point { 378 + 3 * 43, 74 + 2 * 43 }));
    // Row 10 lies outside the 8 laid out rows, and the position is still plain arithmetic, with no
    // clamping to the grid.
    EXPECT_EQ(g.cellPos(Cell { 7, 10 }), (Point { 378 + 7 * 43, 74 + 10 * 43 }));
}

TEST(BoardGeometry, BackingStoreRoundsAndNeverVanishes)
{
    BoardGeometry g;
    g.layoutWheel(1100.5, 800.25, 2);
    EXPECT_EQ(g.pixelWidth(), 2201);
    EXPECT_EQ(g.pixelHeight(), 1601);   // 1600.5 rounds upward
    g.layoutWheel(0, 0, 2);
    EXPECT_EQ(g.pixelWidth(), 1);
    EXPECT_EQ(g.pixelHeight(), 1);
}

}
}
