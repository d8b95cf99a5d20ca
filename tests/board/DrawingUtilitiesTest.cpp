// The board's drawing utilities: colour reading, shading, mixing, the easing curve and the rounded
// rectangle path.
#include "common/DrawingUtilities.h"
#include "tests/support/RecordingDrawingContext.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Checks the colour helpers, the pop curve and the rounded rectangle path against values worked
// out by hand. The colour tests run tables of inputs: text is read into three channels, and
// shading and mixing return the result as an rgb() string. Rounding halves upward is what several
// rows pin down. The path test records the drawing calls instead of pixels, so the order of the
// calls counts as well as their numbers.
struct ColourCase {
    char const* colour;
    Rgb rgb;
};

TEST(DrawingUtilities, HexToRgbReadsTheChannels)
{
    // A short form doubles each digit, so #1a2 reads as 11, aa, 22, which is 17, 170, 34. An alpha
    // value is dropped, and a channel above 255 is held at 255.
    ColourCase const cases[] {
        { "#000000", { 0, 0, 0 } },
        { "#ffffff", { 255, 255, 255 } },
        { "#3a8f4a", { 58, 143, 74 } },
        { "#FFE48A", { 255, 228, 138 } },
        // Colours of equipped looks arrive in other forms too.
        { "#fff", { 255, 255, 255 } },
        { "#1a2", { 17, 170, 34 } },
        { "rgb(12,34,56)", { 12, 34, 56 } },
        { "rgba(255, 255, 230, .9)", { 255, 255, 230 } },
        { "rgb(300,0,0)", { 255, 0, 0 } },
        // Anything unreadable is black rather than garbage.
        { "", { 0, 0, 0 } },
        { "#12345", { 0, 0, 0 } },
        { "#gg0000", { 0, 0, 0 } },
        { "blue", { 0, 0, 0 } },
        { "rgb(1,2)", { 0, 0, 0 } },
    };
    for (auto const& [colour, rgb] : cases)
        EXPECT_EQ(hexToRgb(colour), rgb) << colour;
}

struct ShadeCase {
    char const* colour;
    double amount;
    char const* expected;
};

TEST(DrawingUtilities, ShadeLightensOrDarkensEachChannel)
{
    // A positive amount moves each channel by that share of its distance to 255, and a negative
    // one scales it towards 0, so 1 and -1 reach pure white and pure black from the opposite end.
    ShadeCase const cases[] {
        { "#6fbf73", 0.08, "rgb(123,196,126)" },    // 111 + 144 × .08 = 122.52
        { "#6fbf73", -0.04, "rgb(107,183,110)" },   // 111 × .96 = 106.56
        { "#6fbf73", -0.16, "rgb(93,160,97)" },
        { "#3a8f4a", -0.1, "rgb(52,129,67)" },      // 58 × .9 = 52.2, 143 × .9 = 128.7, 74 × .9 = 66.6
        { "#000000", 1, "rgb(255,255,255)" },
        { "#ffffff", -1, "rgb(0,0,0)" },
        { "#808080", 0, "rgb(128,128,128)" },
        { "#010101", 0.5, "rgb(128,128,128)" },     // 1 + 127 = 128 exactly
        { "#030303", -0.5, "rgb(2,2,2)" },          // 1.5 rounds upward
    };
    for (auto const& [colour, amount, expected] : cases)
        EXPECT_EQ(shade(colour, amount), expected) << colour << " " << amount;
}

TEST(DrawingUtilities, MixColorGoesChannelByChannel)
{
    // The rows reuse ShadeCase with amount as the mixing share: 0 keeps the first colour and 1
    // gives #ffe48a, which is 255, 228, 138.
    ShadeCase const cases[] {
        { "#ffffff", 0, "rgb(255,255,255)" },
        { "#ffffff", 1, "rgb(255,228,138)" },
        { "#ffffff", 0.5, "rgb(255,242,197)" },   // 241.5 and 196.5 round upward
        { "#000000", 0.5, "rgb(128,114,69)" },    // 127.5 rounds upward
    };
    for (auto const& [from, t, expected] : cases)
        EXPECT_EQ(mixColor(from, "#ffe48a", t), expected) << from << " " << t;
}

TEST(DrawingUtilities, EaseOutBackOvershootsAndSettles)
{
    EXPECT_NEAR(easeOutBack(0), 0, 1e-12);
    EXPECT_NEAR(easeOutBack(1), 1, 1e-12);
    EXPECT_NEAR(easeOutBack(0.5), 1.0876975, 1e-6);
    double peak = 0;
    double peakAt = 0;
    // Steps of a thousandth find the top of the curve closely enough for the tolerances below.
    for (int i = 0; i <= 1000; ++i) {
        double x = i / 1000.0;
        if (easeOutBack(x) > peak) {
            peak = easeOutBack(x);
            peakAt = x;
        }
    }
    EXPECT_NEAR(peak, 1.10, 0.005);
    EXPECT_NEAR(peakAt, 0.58, 0.01);
    // A popping tile: 0.6 + 0.4 × peak.
    EXPECT_NEAR(0.6 + 0.4 * peak, 1.04, 0.002);
}

TEST(DrawingUtilities, RoundRectPathIsFourTangentArcsClockwiseFromTheTopEdge)
{
    testing::RecordingDrawingContext context;
    roundRectPath(context, 10, 20, 100, 40, 8);
    // The start is one radius in from the left corner, 10 + 8 = 18. No lineTo is needed, because
    // arcTo itself draws the straight edge up to where its arc begins.
    EXPECT_EQ(context.calls, (std::vector<std::string> {
                                 "beginPath",
                                 "moveTo 18 20",
                                 "arcTo 110 20 110 60 8",
                                 "arcTo 110 60 10 60 8",
                                 "arcTo 10 60 10 20 8",
                                 "arcTo 10 20 110 20 8",
                                 "closePath",
                             }));
}

}
}
