// The board's themed background.
#include "game/board/BoardBackground.h"

#include "common/DrawingUtilities.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace lexorb {

// The name alone decides, so a theme given another name would get the sun glow instead.
bool hasStarField(ChapterTheme const& theme)
{
    return theme.name == "Aurora" || theme.name == "Starlight";
}

std::array<Point, starCount> starField()
{
    constexpr std::int64_t modulus = 233280;   // 9301 × s overflows 32 bits, and wasm longs are 32 bits
    // The fixed seed makes the field repeat. The first step gives (9301 × 7 + 49297) % 233280 =
    // 114404, about 0.49; the remainder stays below the modulus, so each fraction is in [0, 1).
    std::int64_t s = 7;
    auto step = [&s] {
        s = (9301 * s + 49297) % modulus;
        return double(s) / modulus;
    };
    std::array<Point, starCount> stars;
    for (Point& star : stars) {
        // Each star takes two successive values, x first; another order would move the stars.
        star.x = step();
        star.y = step();
    }
    return stars;
}

void paintBackground(DrawingContext& context, BoardGeometry const& geometry, ChapterTheme const& theme, WheelDisc disc)
{
    double const width = geometry.width;
    double const height = geometry.height;

    context.setFillStyle(Paint::linearGradient(0, 0, 0, height).addColorStop(0, theme.sky[0]).addColorStop(0.75, theme.sky[1]));
    context.fillRect(0, 0, width, height);

    if (hasStarField(theme)) {
        context.setFillStyle("rgba(255,255,255,.8)");
        for (Point star : starField())
            context.fillRect(star.x * width, star.y * 0.55 * height, 1.5, 1.5);
    } else {
        // The glow ends 90 units from its centre, and the fill covers the top 0.4 of the height.
        // That holds the whole glow from a height of about 347 units.
        double sunX = 0.8 * width;
        double sunY = 0.14 * height;
        context.setFillStyle(Paint::radialGradient(sunX, sunY, 0, sunX, sunY, 90)
                                 .addColorStop(0, "rgba(255,255,230,.9)")
                                 .addColorStop(1, "rgba(255,255,230,0)"));
        context.fillRect(0, 0, width, 0.4 * height);
    }

    // Back to front; each band lower, flatter, darker and more opaque than the one behind it.
    for (int e = 0; e < 3; ++e) {
        // At a height of 800 the three bases lie at 464, 544 and 624, with main waves of 30, 24
        // and 18 units. The terms in e also shift the waves, so the ridges do not run parallel.
        double base = height * (0.58 + 0.1 * e);
        double amplitude = 30 - 6 * e;
        context.beginPath();
        context.moveTo(0, height);
        auto ridge = [&](double x) { return base + amplitude * std::sin(x / (90 + 30 * e) + 2 * e) + 6 * std::sin(x / 37 + e); };
        // x is computed from a whole number each time, so no rounding error builds up across the
        // width.
        for (int i = 0; 8.0 * i <= width; ++i)
            context.lineTo(8.0 * i, ridge(8.0 * i));
        // The last step of 8 rarely lands on the edge: the ridge runs on to it, or a wedge of sky shows.
        if (std::fmod(width, 8.0) != 0)
            context.lineTo(width, ridge(width));
        context.lineTo(width, height);
        context.closePath();
        context.setFillStyle(shade(theme.hill, 0.08 - 0.12 * e));
        context.setGlobalAlpha(0.55 + 0.2 * e);
        context.fill(FillRule::NonZero);
    }
    // Otherwise the disc, and whatever is drawn next in this context, would inherit the last
    // band's 0.95.
    context.setGlobalAlpha(1);

    if (disc == WheelDisc::Shown) {
        context.beginPath();
        context.arc(geometry.wheelX, geometry.wheelY, geometry.wheelRadius, 0, 2 * std::numbers::pi, ArcDirection::Clockwise);
        context.setFillStyle("rgba(255,255,255,.18)");
        context.fill(FillRule::NonZero);
        context.setStrokeStyle("rgba(255,255,255,.35)");
        context.setLineWidth(2);
        context.stroke();
    }
}

}
