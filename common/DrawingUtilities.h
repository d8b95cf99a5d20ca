// The board's drawing utilities: the rounded rectangle path, colour reading, shading and mixing, and
// the overshooting easing curve of popping tiles. Free functions, for any painter of the game.
#pragma once

#include "platform/DrawingContext.h"

#include <cmath>
#include <string>
#include <string_view>

namespace lexorb {

struct Rgb {
    int r { 0 };
    int g { 0 };
    int b { 0 };

    bool operator==(Rgb const&) const = default;
};

// Starts a new path: a rectangle whose corners are tangent arcs of radius r (top-right, bottom-right,
// bottom-left, top-left), closed. r is not clamped: a radius larger than half a side gives the shape
// that tangent arcs make of it, which the hidden tiles' bottom band relies on.
void roundRectPath(DrawingContext&, double x, double y, double w, double h, double r);

// The channels of "#rrggbb". Colours arrive from looks the player equips, so "#rgb", "rgb(r,g,b)"
// and "rgba(r,g,b,a)" are read too; anything else is black.
Rgb hexToRgb(std::string_view colour);

// Towards white by a (0 to 1), or towards black by −a; "rgb(r,g,b)".
std::string shade(std::string_view colour, double a);

// From `from` (t = 0) to `to` (t = 1), channel by channel; "rgb(r,g,b)".
std::string mixColor(std::string_view from, std::string_view to, double t);

// 0 at 0, 1 at 1, overshooting to about 1.10 near 0.58.
double easeOutBack(double x);

// Nearest integer, halves upward (−2.5 gives −2).
inline double roundHalfUp(double value) { return std::floor(value + 0.5); }

}
