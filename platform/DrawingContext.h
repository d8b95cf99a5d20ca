// DrawingContext: an immediate-mode 2D drawing surface with the operations and the drawing state of
// a canvas 2D context, so that the page forwards each call as it comes. The board draws through it;
// tests record what it was asked to do.
#pragma once

#include "platform/Paint.h"

#include <memory>
#include <string_view>

namespace lexorb {

class DrawingSurface;

enum class FillRule { NonZero, EvenOdd };
// As seen on the screen, with y growing downward: Clockwise runs from +x towards +y.
enum class ArcDirection { Clockwise, Anticlockwise };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class TextAlign { Start, End, Left, Right, Center };
enum class TextBaseline { Alphabetic, Top, Hanging, Middle, Ideographic, Bottom };

// Coordinates are user units, mapped to the surface's device pixels by the current transform. Texts
// are UTF-8 and read only during the call. Non-finite numbers make a call do nothing, as on a canvas.
class DrawingContext {
public:
    virtual ~DrawingContext() = default;

    // --- Drawing state -------------------------------------------------------------------------
    // Pushes the transform, clip, paints, global alpha, line and text settings. Pairs with restore().
    virtual void save() = 0;
    // Pops what the matching save() pushed; a restore() without a save() does nothing.
    virtual void restore() = 0;

    // Replaces the current transform: x' = a·x + c·y + e, y' = b·x + d·y + f.
    virtual void setTransform(double a, double b, double c, double d, double e, double f) = 0;
    // Back to identity: one user unit per device pixel.
    virtual void resetTransform() = 0;
    // These three compose with the current transform (the new step applies to coordinates first).
    virtual void translate(double x, double y) = 0;
    virtual void scale(double x, double y) = 0;
    virtual void rotate(double radians) = 0;   // clockwise on the screen

    // Gradient coordinates are user units at the time of the fill or stroke. Starts as "#000000".
    virtual void setFillStyle(Paint const&) = 0;
    virtual void setStrokeStyle(Paint const&) = 0;
    // Multiplies everything drawn, 0 to 1; values outside that range are ignored. Starts at 1.
    virtual void setGlobalAlpha(double alpha) = 0;
    // In user units; zero, negative or non-finite widths are ignored. Starts at 1.
    virtual void setLineWidth(double width) = 0;
    virtual void setLineCap(LineCap) = 0;     // starts Butt
    virtual void setLineJoin(LineJoin) = 0;   // starts Miter

    // --- Paths ---------------------------------------------------------------------------------
    // The path is not part of the saved state: save() and restore() leave it alone.
    virtual void beginPath() = 0;
    virtual void moveTo(double x, double y) = 0;
    // Without a current point, lineTo and the curves start the subpath at their first point.
    virtual void lineTo(double x, double y) = 0;
    // Closes the subpath with a straight line back to its start.
    virtual void closePath() = 0;
    virtual void quadraticCurveTo(double cpx, double cpy, double x, double y) = 0;
    virtual void bezierCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y) = 0;
    // A circular arc about (x, y), angles in radians from +x; joined to the current point by a line.
    // A sweep of 2π or more draws the whole circle. A negative radius draws nothing.
    virtual void arc(double x, double y, double radius, double startAngle, double endAngle, ArcDirection) = 0;
    // A tangent arc: a line from the current point towards (x1, y1), then an arc of `radius` that
    // turns towards (x2, y2). When the current point equals (x1, y1), or the three points lie on
    // one line, or the radius is 0, it is a straight line to (x1, y1).
    virtual void arcTo(double x1, double y1, double x2, double y2, double radius) = 0;
    // As arc, on an ellipse of radii rx, ry turned by `rotation` radians.
    virtual void ellipse(double x, double y, double rx, double ry, double rotation, double startAngle,
        double endAngle, ArcDirection) = 0;
    // A closed rectangular subpath; the current point becomes (x, y).
    virtual void rect(double x, double y, double width, double height) = 0;

    // Paint the current path with the fill style, or outline it with the stroke style and line settings.
    virtual void fill(FillRule) = 0;
    virtual void stroke() = 0;
    // Narrows the clip to the current path; only restore() widens it again.
    virtual void clip(FillRule) = 0;
    // Fills a rectangle without touching the current path.
    virtual void fillRect(double x, double y, double width, double height) = 0;
    // Makes a rectangle transparent (on an opaque surface: black). Ignores alpha and paints.
    virtual void clearRect(double x, double y, double width, double height) = 0;

    // --- Text ----------------------------------------------------------------------------------
    // A CSS font shorthand, "700 30px Fredoka, sans-serif"; a text that does not parse is ignored.
    // Starts as "10px sans-serif".
    virtual void setFont(std::string_view font) = 0;
    virtual void setTextAlign(TextAlign) = 0;         // starts Start
    virtual void setTextBaseline(TextBaseline) = 0;   // starts Alphabetic
    // Fills the text at (x, y), placed by the text alignment and baseline.
    virtual void fillText(std::string_view text, double x, double y) = 0;
    // The advance width of the text in the current font, in user units before the transform.
    virtual double measureText(std::string_view text) = 0;
    // True when text in `font` (a shorthand as for setFont) is drawn with the named face itself, not
    // with a fallback. Cheap enough to ask every frame; once true it stays true.
    virtual bool fontAvailable(std::string_view font) = 0;

    // --- Off-screen surfaces -------------------------------------------------------------------
    // A new transparent surface of width × height device pixels (each at least 1) with a context of
    // its own in the starting state. Never null. It may be drawn onto any context of this platform.
    virtual std::unique_ptr<DrawingSurface> createSurface(int width, int height) = 0;
    // Copies the whole surface with its top-left corner at (x, y), one surface pixel per user unit,
    // under the current transform, clip and global alpha. The surface must not be this context's own.
    virtual void drawImage(DrawingSurface const&, double x, double y) = 0;
};

}
