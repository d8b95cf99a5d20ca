// The board's drawing utilities.
#include "common/DrawingUtilities.h"

#include "base/HexDigit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace lexorb {

namespace {

// Expects exactly three or six digits, which hexToRgb ensures by checking the length; the array
// has no room for more.
std::optional<Rgb> fromHex(std::string_view digits)
{
    std::array<int, 6> values {};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = hexDigit(digits[i]);
        if (values[i] < 0)
            return std::nullopt;
    }
    // Times 17 equals doubling the digit: "a" is 10, and 10 * 17 = 170 = 0xaa.
    if (digits.size() == 3)   // each digit doubled, as CSS reads "#rgb"
        return Rgb { values[0] * 17, values[1] * 17, values[2] * 17 };
    return Rgb { values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5] };
}

// The first three numbers after "rgb(" or "rgba(", each held to 0..255.
std::optional<Rgb> fromFunction(std::string_view colour)
{
    std::size_t open = colour.find('(');
    if (open == std::string_view::npos || (colour.substr(0, open) != "rgb" && colour.substr(0, open) != "rgba"))
        return std::nullopt;
    std::array<int, 3> channels {};
    std::size_t at = open + 1;
    for (int& channel : channels) {
        // Only spaces and commas separate channels. In "rgb(50%, 0, 0)" the first number stops at
        // "%", the second channel finds no digit there, and the whole colour is rejected.
        while (at < colour.size() && (colour[at] == ' ' || colour[at] == ','))
            ++at;
        double value = 0;
        bool any = false;
        bool fraction = false;
        double scale = 0.1;
        for (; at < colour.size(); ++at) {
            char c = colour[at];
            if (c >= '0' && c <= '9') {
                any = true;
                if (fraction) {
                    // Each decimal weighs a tenth of the one before: "12.25" builds 12, then 12.2,
                    // then 12.25.
                    value += (c - '0') * scale;
                    scale /= 10;
                } else {
                    value = value * 10 + (c - '0');
                }
            } else if (c == '.' && !fraction) {
                fraction = true;
            } else {
                break;
            }
        }
        if (!any)
            return std::nullopt;
        channel = static_cast<int>(std::clamp(roundHalfUp(value), 0.0, 255.0));
    }
    // Reading stops after the third number, so an alpha value is ignored.
    return Rgb { channels[0], channels[1], channels[2] };
}

std::string rgbText(double r, double g, double b)
{
    auto channel = [](double value) { return static_cast<int>(std::clamp(roundHalfUp(value), 0.0, 255.0)); };
    // The longest result, "rgb(255,255,255)", takes 16 characters and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", channel(r), channel(g), channel(b));
    return text;
}

}

// Starts on the top edge just past the left corner and goes round clockwise. Each arcTo draws the
// straight side up to its corner and rounds it; only the path is built, with no fill or stroke.
void roundRectPath(DrawingContext& context, double x, double y, double w, double h, double r)
{
    context.beginPath();
    context.moveTo(x + r, y);
    context.arcTo(x + w, y, x + w, y + h, r);
    context.arcTo(x + w, y + h, x, y + h, r);
    context.arcTo(x, y + h, x, y, r);
    context.arcTo(x, y, x + w, y, r);
    context.closePath();
}

Rgb hexToRgb(std::string_view colour)
{
    std::optional<Rgb> rgb;
    if (!colour.empty() && colour[0] == '#' && (colour.size() == 7 || colour.size() == 4))
        rgb = fromHex(colour.substr(1));
    else
        rgb = fromFunction(colour);
    // A colour that cannot be read becomes a default Rgb, so callers get no sign of the failure.
    return rgb.value_or(Rgb {});
}

std::string shade(std::string_view colour, double a)
{
    Rgb c = hexToRgb(colour);
    // Positive `a` moves towards white, negative towards black: channel 100 gives 131 at 0.2 and
    // 80 at -0.2.
    auto one = [a](int channel) { return a >= 0 ? channel + (255 - channel) * a : channel * (1 + a); };
    return rgbText(one(c.r), one(c.g), one(c.b));
}

std::string mixColor(std::string_view from, std::string_view to, double t)
{
    Rgb a = hexToRgb(from);
    Rgb b = hexToRgb(to);
    // At t = 0 this is `from`, at 1 `to`; beyond that range the line continues until rgbText
    // clamps the channels.
    return rgbText(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

double easeOutBack(double x)
{
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1;
    double u = x - 1;
    // Runs from 0 at x = 0 to 1 at x = 1 but overshoots on the way: at x = 0.5 it is already about
    // 1.09.
    return 1 + c3 * u * u * u + c1 * u * u;
}

}
