// RecordingDrawingContext: a DrawingContext that keeps every call as one line of text with its
// arguments ("arc 200 650 130 0 6.283 cw"), so a test reads what was drawn, in order. Off-screen
// surfaces record into contexts of their own, named #1, #2, … in the order they were made.
#pragma once

#include "platform/DrawingContext.h"
#include "platform/DrawingSurface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb::testing {

// Up to three decimals, without trailing zeros: 2, 0.85, 6.283.
inline std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out = text;
    // The three decimals put a point in every finite number, and the loop stops there, so zeros
    // before it survive: 100.000 becomes "100." and then "100".
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    // A tiny negative such as -0.0001 prints as "-0.000" and is trimmed to "-0"; folding it into
    // "0" keeps rounding noise out of the recorded lines.
    return out == "-0" ? "0" : out;
}

// A plain colour is given as it stands. A gradient lists its geometry and then its stops, as in
// "linear(0 0 0 100, 0 #fff, 1 #000)"; a radial one puts each radius after its own centre.
inline std::string paintText(Paint const& paint)
{
    if (paint.kind() == PaintKind::Colour)
        return paint.colour();
    std::string out = paint.kind() == PaintKind::LinearGradient
        ? "linear(" + number(paint.x0()) + " " + number(paint.y0()) + " " + number(paint.x1()) + " " + number(paint.y1())
        : "radial(" + number(paint.x0()) + " " + number(paint.y0()) + " " + number(paint.r0()) + " " + number(paint.x1())
            + " " + number(paint.y1()) + " " + number(paint.r1());
    for (ColorStop const& stop : paint.stops())
        out += ", " + number(stop.offset) + " " + stop.colour;
    return out + ")";
}

class RecordingSurface;

// Writes calls down without carrying them out. The font is the one piece of drawing state it
// follows, because measureText depends on it; transforms, styles and alpha exist only as lines in
// `calls`. Surfaces made here get contexts of the same class, so drawing on them is read the same
// way through `surfaces`.
class RecordingDrawingContext : public DrawingContext {
public:
    RecordingDrawingContext() = default;

    void save() override
    {
        add("save");
        // Repeats the current font as a new top entry, so that a setFont after save changes the
        // copy and restore brings the old one back.
        m_fonts.push_back(m_fonts.back());
    }
    void restore() override
    {
        add("restore");
        // The bottom entry always stays, since back() on an empty vector is undefined. A restore
        // without a save is still recorded, but changes no font.
        if (m_fonts.size() > 1)
            m_fonts.pop_back();
    }
    void setTransform(double a, double b, double c, double d, double e, double f) override
    {
        add("setTransform " + number(a) + " " + number(b) + " " + number(c) + " " + number(d) + " " + number(e) + " " + number(f));
    }
    void resetTransform() override { add("resetTransform"); }
    void translate(double x, double y) override { add("translate " + number(x) + " " + number(y)); }
    void scale(double x, double y) override { add("scale " + number(x) + " " + number(y)); }
    void rotate(double radians) override { add("rotate " + number(radians)); }

    void setFillStyle(Paint const& paint) override { add("fillStyle " + paintText(paint)); }
    void setStrokeStyle(Paint const& paint) override { add("strokeStyle " + paintText(paint)); }
    void setGlobalAlpha(double alpha) override { add("globalAlpha " + number(alpha)); }
    void setLineWidth(double width) override { add("lineWidth " + number(width)); }
    void setLineCap(LineCap cap) override { add(std::string("lineCap ") + (cap == LineCap::Round ? "round" : cap == LineCap::Square ? "square" : "butt")); }
    void setLineJoin(LineJoin join) override { add(std::string("lineJoin ") + (join == LineJoin::Round ? "round" : join == LineJoin::Bevel ? "bevel" : "miter")); }

    void beginPath() override { add("beginPath"); }
    void moveTo(double x, double y) override { add("moveTo " + number(x) + " " + number(y)); }
    void lineTo(double x, double y) override { add("lineTo " + number(x) + " " + number(y)); }
    void closePath() override { add("closePath"); }
    void quadraticCurveTo(double cpx, double cpy, double x, double y) override
    {
        add("quadraticCurveTo " + number(cpx) + " " + number(cpy) + " " + number(x) + " " + number(y));
    }
    void bezierCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y) override
    {
        add("bezierCurveTo " + number(cp1x) + " " + number(cp1y) + " " + number(cp2x) + " " + number(cp2y) + " " + number(x) + " " + number(y));
    }
    void arc(double x, double y, double radius, double startAngle, double endAngle, ArcDirection direction) override
    {
        add("arc " + number(x) + " " + number(y) + " " + number(radius) + " " + number(startAngle) + " " + number(endAngle) + " " + directionText(direction));
    }
    void arcTo(double x1, double y1, double x2, double y2, double radius) override
    {
        add("arcTo " + number(x1) + " " + number(y1) + " " + number(x2) + " " + number(y2) + " " + number(radius));
    }
    void ellipse(double x, double y, double rx, double ry, double rotation, double startAngle, double endAngle, ArcDirection direction) override
    {
        add("ellipse " + number(x) + " " + number(y) + " " + number(rx) + " " + number(ry) + " " + number(rotation) + " "
            + number(startAngle) + " " + number(endAngle) + " " + directionText(direction));
    }
    void rect(double x, double y, double width, double height) override
    {
        add("rect " + number(x) + " " + number(y) + " " + number(width) + " " + number(height));
    }
    // Only the even-odd rule is spelled out; any other rule is a plain "fill". clip does the same.
    void fill(FillRule rule) override { add(rule == FillRule::EvenOdd ? "fill evenodd" : "fill"); }
    void stroke() override { add("stroke"); }
    void clip(FillRule rule) override { add(rule == FillRule::EvenOdd ? "clip evenodd" : "clip"); }
    void fillRect(double x, double y, double width, double height) override
    {
        add("fillRect " + number(x) + " " + number(y) + " " + number(width) + " " + number(height));
    }
    void clearRect(double x, double y, double width, double height) override
    {
        add("clearRect " + number(x) + " " + number(y) + " " + number(width) + " " + number(height));
    }

    void setFont(std::string_view font) override
    {
        add("font " + std::string(font));
        // Replaces the font of the current save level only.
        m_fonts.back() = std::string(font);
    }
    void setTextAlign(TextAlign align) override
    {
        // Indexed by the enumerator's value, so the names must stand in the order in which
        // TextAlign declares them.
        static constexpr char const* names[] { "start", "end", "left", "right", "center" };
        add(std::string("textAlign ") + names[static_cast<int>(align)]);
    }
    void setTextBaseline(TextBaseline baseline) override
    {
        // Must follow the order of TextBaseline in the same way.
        static constexpr char const* names[] { "alphabetic", "top", "hanging", "middle", "ideographic", "bottom" };
        add(std::string("textBaseline ") + names[static_cast<int>(baseline)]);
    }
    void fillText(std::string_view text, double x, double y) override
    {
        add("fillText " + std::string(text) + " " + number(x) + " " + number(y));
    }
    // Every character is 0.6 of the font's pixel size wide.
    double measureText(std::string_view text) override
    {
        add("measureText " + std::string(text));
        // In a 20px font "CAT" measures 0.6 * 20 * 3 = 36, so layouts built on text widths can be
        // worked out by hand.
        return 0.6 * pixelSize(m_fonts.back()) * static_cast<double>(text.size());
    }
    bool fontAvailable(std::string_view font) override
    {
        add("fontAvailable " + std::string(font));
        // The same answer for every font; set the field to false to test what happens while fonts
        // are missing.
        return fontsAvailable;
    }

    std::unique_ptr<DrawingSurface> createSurface(int width, int height) override;
    void drawImage(DrawingSurface const& surface, double x, double y) override;

    // Only the calls that start with `prefix`, in order.
    std::vector<std::string> matching(std::string_view prefix) const
    {
        std::vector<std::string> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [&](std::string const& call) { return call.rfind(prefix, 0) == 0; });
        return out;
    }
    // Counts by prefix, so "fill" also takes in fillStyle, fillRect and fillText lines; add the
    // following space or the full name to tell them apart.
    std::size_t count(std::string_view prefix) const { return matching(prefix).size(); }
    // Forgets only this context's lines. Surfaces, their own calls, the current font and the
    // numbering all carry on.
    void clear() { calls.clear(); }

    std::vector<std::string> calls;
    bool fontsAvailable { true };
    std::string name { "main" };
    // The contexts of the surfaces made here, in order; they outlive their surfaces.
    std::vector<std::shared_ptr<RecordingDrawingContext>> surfaces;

protected:
    void add(std::string call) { calls.push_back(std::move(call)); }

private:
    static std::string directionText(ArcDirection direction) { return direction == ArcDirection::Anticlockwise ? "acw" : "cw"; }
    // Walks back from "px" over the digits before it: in "bold 24px serif" px is 7 and start ends
    // at 5, which gives 24. With no digit right before "px" the size is taken as 10.
    static double pixelSize(std::string const& font)
    {
        std::size_t px = font.find("px");
        std::size_t start = px;
        while (start > 0 && font[start - 1] >= '0' && font[start - 1] <= '9')
            --start;
        return px == std::string::npos || start == px ? 10 : std::atof(font.substr(start, px - start).c_str());
    }

    // One entry per save level, never empty, with the current font last. Until setFont is called
    // each character measures 0.6 * 10 = 6.
    std::vector<std::string> m_fonts { "10px sans-serif" };
    // The contexts of every surface made from this context or its surfaces, shared among them all, so
    // that names never repeat and a surface drawn anywhere among them is known by its name.
    std::shared_ptr<std::vector<RecordingDrawingContext const*>> m_family { std::make_shared<std::vector<RecordingDrawingContext const*>>() };

    // resize() on the surface writes into the protected log and the private font stack.
    friend class RecordingSurface;
};

// Its context records its own calls; `resize` is recorded there too.
class RecordingSurface final : public DrawingSurface {
public:
    // The context is shared with the maker's `surfaces`, so its calls can still be read after the
    // surface is gone.
    RecordingSurface(std::shared_ptr<RecordingDrawingContext> context, int width, int height)
        : m_context(std::move(context))
    {
        setSize(width, height);
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void resize(int width, int height) override
    {
        setSize(width, height);
        // Recorded after the clamp, so resize(0, 5) reads "resize 1x5".
        m_context->add("resize " + std::to_string(m_width) + "x" + std::to_string(m_height));
        // As on a canvas, resizing resets the drawing state: the font returns to the default and
        // saved levels are dropped.
        m_context->m_fonts = { "10px sans-serif" };
    }
    DrawingContext& context() override { return *m_context; }
    std::string const& name() const { return m_context->name; }

private:
    void setSize(int width, int height)
    {
        // A surface is never smaller than 1 by 1, whatever is asked for.
        m_width = std::max(1, width);
        m_height = std::max(1, height);
    }

    std::shared_ptr<RecordingDrawingContext> m_context;
    int m_width { 1 };
    int m_height { 1 };
};

inline std::unique_ptr<DrawingSurface> RecordingDrawingContext::createSurface(int width, int height)
{
    auto context = std::make_shared<RecordingDrawingContext>();
    // Numbered before it joins the family, so the first surface is "#1". A surface made from #1
    // next is "#2", because both count in the same list.
    context->name = "#" + std::to_string(m_family->size() + 1);
    m_family->push_back(context.get());
    // Replaces the list the new context was born with. Without this, surfaces made from it would
    // start at "#1" again, and drawing them elsewhere in the family would show "?".
    context->m_family = m_family;
    surfaces.push_back(context);
    auto surface = std::make_unique<RecordingSurface>(context, width, height);
    // The line goes into the maker's calls, not the new surface's, and shows the clamped size.
    add("createSurface " + std::to_string(surface->width()) + "x" + std::to_string(surface->height()) + " " + context->name);
    return surface;
}

inline void RecordingDrawingContext::drawImage(DrawingSurface const& surface, double x, double y)
{
    // Known by the context it draws into: the page's build has no run-time type information to ask.
    DrawingContext const* drawnWith = &const_cast<DrawingSurface&>(surface).context();
    // Looks for the context's address among those made in this family. A surface from another
    // family, or of another class, is recorded as "?".
    auto known = std::find(m_family->begin(), m_family->end(), drawnWith);
    add("drawImage " + (known != m_family->end() ? (*known)->name : std::string("?")) + " " + number(x) + " " + number(y));
}

}
