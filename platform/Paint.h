// Paint: what a fill or a stroke is painted with — a colour text, or a linear or radial gradient with
// its colour stops, as a canvas style is. A plain value: build it once, keep it, compare it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace lexorb {

enum class PaintKind { Colour, LinearGradient, RadialGradient };

struct ColorStop {
    double offset { 0 };   // 0 to 1 along the gradient
    std::string colour;

    bool operator==(ColorStop const&) const = default;
};

class Paint {
public:
    // Opaque black, a canvas's own starting style.
    Paint() = default;
    // Implicit on purpose: a colour text is a paint, just as a canvas takes one for its styles.
    // Colours are "#rrggbb", "rgb(r,g,b)" or "rgba(r,g,b,a)".
    Paint(std::string colour) : m_colour(std::move(colour)) { }
    Paint(char const* colour) : m_colour(colour) { }

    // From (x0, y0) to (x1, y1); before the first stop and after the last the end colours continue.
    static Paint linearGradient(double x0, double y0, double x1, double y1)
    {
        return Paint(PaintKind::LinearGradient, x0, y0, 0, x1, y1, 0);
    }
    // Between the circle (x0, y0, r0) and the circle (x1, y1, r1).
    static Paint radialGradient(double x0, double y0, double r0, double x1, double y1, double r1)
    {
        return Paint(PaintKind::RadialGradient, x0, y0, std::max(0.0, r0), x1, y1, std::max(0.0, r1));
    }

    // Stops keep the order they were added in. Offsets are held to 0..1 here because a canvas throws
    // on any other. Has no effect on a colour.
    Paint& addColorStop(double offset, std::string colour)
    {
        if (m_kind != PaintKind::Colour)
            m_stops.push_back({ std::isfinite(offset) ? std::clamp(offset, 0.0, 1.0) : 0.0, std::move(colour) });
        return *this;
    }

    PaintKind kind() const { return m_kind; }
    // The colour text; empty for a gradient.
    std::string const& colour() const { return m_colour; }
    // Gradient geometry; the radii are 0 for a linear gradient.
    double x0() const { return m_x0; }
    double y0() const { return m_y0; }
    double r0() const { return m_r0; }
    double x1() const { return m_x1; }
    double y1() const { return m_y1; }
    double r1() const { return m_r1; }
    std::vector<ColorStop> const& stops() const { return m_stops; }

    bool operator==(Paint const&) const = default;

private:
    Paint(PaintKind kind, double x0, double y0, double r0, double x1, double y1, double r1)
        : m_kind(kind), m_colour(), m_x0(x0), m_y0(y0), m_r0(r0), m_x1(x1), m_y1(y1), m_r1(r1)
    {
    }

    PaintKind m_kind { PaintKind::Colour };
    std::string m_colour { "#000000" };
    double m_x0 { 0 };
    double m_y0 { 0 };
    double m_r0 { 0 };
    double m_x1 { 0 };
    double m_y1 { 0 };
    double m_r1 { 0 };
    std::vector<ColorStop> m_stops;
};

}
