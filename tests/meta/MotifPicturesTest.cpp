// The motifs and item tiles, read back from a recording drawing context: the star outline's corners,
// each figure's shapes and colours, the drawing state left as it was, and the tile's layers.
#include "meta/pictures/MotifPictures.h"
#include "tests/support/RecordingDrawingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace lexorb {
namespace {

using testing::RecordingDrawingContext;

// Calls starPath, drawMotif and drawSwatch on a context that records each drawing call as a line
// of text, then checks the order, number and arguments of those lines. count and matching select
// lines by how they start, so a short name such as fill also takes in fillStyle and fillRect, and
// the tests allow for that. The single motifs are checked first, then the tiles that combine a
// background, a faint scatter, one large motif and sometimes a frame. This list feeds the checks
// that must hold for every motif.
std::array<char const*, 13> const motifs { "snowflake", "firework", "crescent", "lantern", "blossom", "sun", "leaf", "pumpkin",
    "star", "heart", "gift", "bat", "confetti" };

TEST(MotifPictures, StarPathStartsAtTheTopTipAndAlternatesTipsAndNotches)
{
    RecordingDrawingContext context;
    starPath(context, 10, 20, 10);
    // Five tips and five notches make ten corners: one moveTo and nine lineTo, plus the begin and
    // the close.
    ASSERT_EQ(context.calls.size(), 12u);
    EXPECT_EQ(context.calls[0], "beginPath");
    EXPECT_EQ(context.calls[1], "moveTo 10 10");          // straight up, at R
    // At 36 degrees from straight up with radius 4.5, x is 10 + 4.5 × sin 36° = 12.645 and y is 20
    // - 4.5 × cos 36° = 16.359, as y grows downwards.
    EXPECT_EQ(context.calls[2], "lineTo 12.645 16.359");   // the first notch, at 0.45 R, a tenth of a turn on
    EXPECT_EQ(context.calls[3], "lineTo 19.511 16.91");    // the second tip
    EXPECT_EQ(context.calls[11], "closePath");

    context.clear();
    starPath(context, 0, 0, 2, 3, 0.5);   // the small triangle: six corners
    EXPECT_EQ(context.count("moveTo") + context.count("lineTo"), 6u);
    // Corners lie 60 degrees apart. Index 1 is the top tip, so index 4 is three corners on, at 180
    // degrees.
    EXPECT_EQ(context.calls[4], "lineTo 0 1");   // the notch straight down, at half the radius
}

TEST(MotifPictures, EveryMotifDrawsItsShapesInsideASavedState)
{
    struct Expected {
        char const* motif;
        std::size_t fills;
        std::size_t fillRects;
        std::size_t strokes;
    };
    // The counts are of drawing calls made, not of colours set. A gift, for example, is three
    // rectangles and one filled path, with no stroke.
    Expected const table[] {
        { "snowflake", 0, 0, 6 }, { "firework", 12, 0, 12 }, { "crescent", 2, 0, 0 }, { "lantern", 4, 1, 1 },
        { "blossom", 6, 0, 0 }, { "sun", 1, 0, 10 }, { "leaf", 1, 0, 1 }, { "pumpkin", 6, 1, 2 }, { "star", 2, 0, 0 },
        { "heart", 1, 0, 0 }, { "gift", 1, 3, 0 }, { "bat", 1, 0, 0 }, { "confetti", 0, 1, 0 },
    };
    for (Expected const& expected : table) {
        RecordingDrawingContext context;
        drawMotif(context, expected.motif, 50, 60, 10, "#112233", "#445566");
        // Guards the fixed indexes and back() below, which need the calls to be there.
        ASSERT_GE(context.calls.size(), 5u) << expected.motif;
        EXPECT_EQ(context.calls[0], "save") << expected.motif;
        // The centre is applied once as a translation, so the figures themselves are drawn around
        // 0 0.
        EXPECT_EQ(context.calls[1], "translate 50 60") << expected.motif;
        EXPECT_EQ(context.calls[2], "lineCap round") << expected.motif;
        EXPECT_EQ(context.calls[3], "lineJoin round") << expected.motif;
        EXPECT_EQ(context.calls.back(), "restore") << expected.motif;
        EXPECT_EQ(context.count("save"), 1u) << expected.motif;
        // Setting fillStyle and calling fillRect also match fill, so both are taken off to leave
        // the path fills.
        EXPECT_EQ(context.count("fill") - context.count("fillStyle") - context.count("fillRect"), expected.fills) << expected.motif;
        EXPECT_EQ(context.count("fillRect"), expected.fillRects) << expected.motif;
        EXPECT_EQ(context.count("stroke") - context.count("strokeStyle"), expected.strokes) << expected.motif;
    }
}

TEST(MotifPictures, SecondColourDefaultsToTheFirst)
{
    for (char const* motif : motifs) {
        RecordingDrawingContext twoColours;
        drawMotif(twoColours, motif, 0, 0, 10, "#aaaaaa", "#bbbbbb");
        RecordingDrawingContext oneColour;
        drawMotif(oneColour, motif, 0, 0, 10, "#aaaaaa");
        // Builds the expected calls by swapping the second colour for the first in the two-colour
        // drawing. What remains must match call for call, so leaving the colour out may change
        // nothing but the colour.
        std::vector<std::string> expected = twoColours.calls;
        for (std::string& call : expected)
            if (auto at = call.find("#bbbbbb"); at != std::string::npos)
                call.replace(at, 7, "#aaaaaa");
        EXPECT_EQ(oneColour.calls, expected) << motif;
    }
    // The figures that have a second colour use it.
    for (char const* motif : { "firework", "crescent", "lantern", "blossom", "sun", "leaf", "pumpkin", "star", "gift" }) {
        RecordingDrawingContext context;
        drawMotif(context, motif, 0, 0, 10, "#aaaaaa", "#bbbbbb");
        // The comparison above would also pass if the second colour were ignored, so this looks
        // for it as a fill or stroke style.
        auto uses = [&](std::string const& style) { return context.count(style + " #bbbbbb"); };
        EXPECT_GT(uses("fillStyle") + uses("strokeStyle"), 0u) << motif;
    }
}

TEST(MotifPictures, FiguresFollowTheirShapes)
{
    RecordingDrawingContext crescent;
    drawMotif(crescent, "crescent", 0, 0, 10, "#fff000");
    EXPECT_EQ(crescent.count("fill evenodd"), 1u);   // the overlap of the two circles is left out
    EXPECT_EQ(crescent.matching("arc"), (std::vector<std::string> { "arc 0 0 8 0 6.283 cw", "arc 3.5 -1.8 6.6 6.283 0 acw" }));

    RecordingDrawingContext lantern;
    drawMotif(lantern, "lantern", 0, 0, 10, "#fff000", "#000fff");
    // The opacity is set back to 1 outright, not to the value it had before, which matters when a
    // lantern is drawn faintly in a swatch.
    EXPECT_EQ(lantern.matching("globalAlpha"), (std::vector<std::string> { "globalAlpha 0.35", "globalAlpha 1" }));

    RecordingDrawingContext blossom;
    drawMotif(blossom, "blossom", 0, 0, 10, "#fff000");
    EXPECT_EQ(blossom.count("rotate 1.257"), 5u);   // five petals a fifth of a turn apart
    // The centre disc comes after the petals and so lies on top of them.
    EXPECT_EQ(blossom.matching("arc").back(), "arc 0 0 2.2 0 6.283 cw");

    RecordingDrawingContext bat;
    drawMotif(bat, "bat", 0, 0, 10, "#fff000");
    EXPECT_EQ(bat.count("quadraticCurveTo"), 7u);
    EXPECT_EQ(bat.matching("quadraticCurveTo").back(), "quadraticCurveTo 4 -6 0 -2");   // back to the start
}

TEST(MotifPictures, UnknownMotifsDrawNothing)
{
    // Names must match exactly: a capital letter or a trailing space makes them unknown.
    for (char const* motif : { "", "Snowflake", "dragon", "star " }) {
        RecordingDrawingContext context;
        drawMotif(context, motif, 0, 0, 10, "#ffffff");
        // Not even a save is recorded, so the name is settled before the drawing state is touched.
        EXPECT_TRUE(context.calls.empty()) << motif;
    }
}

TEST(MotifPictures, LinesNeverGetThinnerThanOneUnit)
{
    for (char const* motif : motifs) {
        RecordingDrawingContext context;
        // At a radius of 0.5 a width in proportion would fall below one unit; the snowflake's
        // would be 0.14 × 0.5 = 0.07. Motifs that set no line width pass without a comparison.
        drawMotif(context, motif, 0, 0, 0.5, "#ffffff");
        for (std::string const& width : context.matching("lineWidth"))
            EXPECT_EQ(width, "lineWidth 1") << motif;
    }
    RecordingDrawingContext large;
    drawMotif(large, "snowflake", 0, 0, 100, "#ffffff");
    // Above the minimum the width follows the radius, 0.14 × 100 = 14, and is set once for all six
    // strokes.
    EXPECT_EQ(large.matching("lineWidth"), std::vector<std::string> { "lineWidth 14" });
}

// The order of the colours matters: the tile's gradient runs from the first to the second, and the
// motifs use the third as light and the fourth as accent.
Palette const winter { "#2a6fb0", "#0b2447", "#e8f4ff", "#9fd3ff", "#ffffff" };

TEST(MotifPictures, SwatchIsATileWithAFaintScatterAndTheMotifLarge)
{
    RecordingDrawingContext context;
    drawSwatch(context, 100, 80, winter, "star", ItemStyle::Season);
    EXPECT_EQ(context.count("arcTo"), 4u);   // the tile's rounded corners, radius 0.16 × 80
    // The radius is the last argument of arcTo, so it is the text after the last space. It follows
    // the shorter side.
    EXPECT_EQ(context.matching("arcTo").front().substr(context.matching("arcTo").front().rfind(' ') + 1), "12.8");
    EXPECT_EQ(context.matching("fillStyle").front(), "fillStyle linear(0 0 100 80, 0 #2a6fb0, 1 #0b2447)");
    EXPECT_EQ(context.count("stroke"), 0u);   // no frame
    // Six faint motifs, then the large one at the centre. The faint ones step by 37% of the width
    // and 61% of the height, wrapping at the edges: the third is at 74 across and at 122% - 100% =
    // 22% of 80, or 17.6, down.
    EXPECT_EQ(context.matching("translate"), (std::vector<std::string> { "translate 0 0", "translate 37 48.8", "translate 74 17.6",
        "translate 11 66.4", "translate 48 35.2", "translate 85 4", "translate 50 40" }));
    // Full opacity must return before the large motif, or it would be as faint as the scatter.
    EXPECT_EQ(context.matching("globalAlpha"), (std::vector<std::string> { "globalAlpha 0.18", "globalAlpha 1" }));
    EXPECT_EQ(context.calls.back(), "restore");
    // The large one in the light and accent colours; the faint ones in light alone.
    EXPECT_EQ(context.count("fillStyle #9fd3ff"), 1u);
    // A star sets two fill colours. Six faint stars in light alone give 12, and the large one adds
    // 1 for light and 1 for accent.
    EXPECT_EQ(context.count("fillStyle #e8f4ff"), 13u);
}

TEST(MotifPictures, OnlyDeluxeAndSupporterTilesHaveTheGoldFrame)
{
    RecordingDrawingContext plain;
    // The gift draws no strokes of its own, so a stroke colour or line width in these tiles
    // belongs to the frame. This unframed tile is the reference that the other unframed styles
    // must match call for call.
    drawSwatch(plain, 100, 80, winter, "gift", ItemStyle::Shop);
    for (ItemStyle style : { ItemStyle::Season, ItemStyle::Night, ItemStyle::Shop, ItemStyle::Deluxe, ItemStyle::Supporter }) {
        RecordingDrawingContext context;
        drawSwatch(context, 100, 80, winter, "gift", style);
        bool framed = style == ItemStyle::Deluxe || style == ItemStyle::Supporter;
        EXPECT_EQ(context.count("strokeStyle #ffe48a"), framed ? 1u : 0u) << itemStyleName(style);
        EXPECT_EQ(context.count("lineWidth 5"), framed ? 1u : 0u) << itemStyleName(style);   // max(2, 0.05 × 100)
        if (!framed)
            EXPECT_EQ(context.calls, plain.calls) << itemStyleName(style);
        else
            EXPECT_EQ(context.calls.size(), plain.calls.size() + 10) << itemStyleName(style);   // the frame's path, colour, width, stroke
    }
}

TEST(MotifPictures, SwatchOfAnUnknownMotifIsTheTileAlone)
{
    RecordingDrawingContext context;
    drawSwatch(context, 64, 64, winter, "unicorn", ItemStyle::Deluxe);
    // The tile and its frame need no saved state; only the motifs do, and none is drawn here.
    EXPECT_EQ(context.count("save"), 0u);
    EXPECT_EQ(context.count("fill"), 2u);   // the gradient style and the fill itself
    // Setting strokeStyle and the stroke itself both match, so the frame is there even without a
    // motif.
    EXPECT_EQ(context.count("stroke"), 2u);
    // The opacity is put back although nothing faint was drawn, so later drawing on this context
    // is not left at 0.18.
    EXPECT_EQ(context.calls.back(), "globalAlpha 1");
}

TEST(MotifPictures, FaintLanternsInASwatchKeepTheirOwnOpacity)
{
    RecordingDrawingContext context;
    drawSwatch(context, 100, 100, winter, "lantern", ItemStyle::Season);
    // Assigning an opacity replaces the current one and does not multiply it, so part of a faint
    // lantern is drawn at 0.35 and not at 0.18 × 0.35.
    auto alphas = context.matching("globalAlpha");
    // 0.18 for the scatter, then each of the seven lanterns sets 0.35 and 1; the large one at 1 after.
    EXPECT_EQ(std::count(alphas.begin(), alphas.end(), "globalAlpha 0.35"), 7);
    EXPECT_EQ(alphas.front(), "globalAlpha 0.18");
}

}
}
