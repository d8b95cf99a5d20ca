/*
 * Draws on canvases that are known here only by an integer id. A CanvasContext passes each call
 * on, with its id, to a C function; the drawing state itself is not kept in C++. Enums and flags
 * cross that border as ints, and texts as null-terminated strings. The board's context uses the id
 * of the main canvas, while a CanvasSurface creates a canvas of its own, draws through a context
 * with that id and releases the canvas when it is destroyed.
 */
#include "platform/web/CanvasContext.h"

#include <algorithm>
#include <string>

extern "C" {
// C linkage leaves the parameter types out of the symbol names, so a signature changed here has to
// be changed in its definition as well.
int lexorb_canvasMain();
int lexorb_canvasCreate(int width, int height);
void lexorb_canvasResize(int id, int width, int height);
void lexorb_canvasRelease(int id);
void lexorb_ctxSave(int id);
void lexorb_ctxRestore(int id);
void lexorb_ctxSetTransform(int id, double a, double b, double c, double d, double e, double f);
void lexorb_ctxTranslate(int id, double x, double y);
void lexorb_ctxScale(int id, double x, double y);
void lexorb_ctxRotate(int id, double radians);
// `stroke` is 1 for the stroke style and 0 for the fill style; `kind` is the numeric value of
// PaintKind: 0 colour, 1 linear gradient, 2 radial gradient.
void lexorb_ctxSetPaint(int id, int stroke, int kind, char const* colour, double x0, double y0, double r0, double x1,
    double y1, double r1, char const* stops);
void lexorb_ctxSetGlobalAlpha(int id, double alpha);
void lexorb_ctxSetLineWidth(int id, double width);
void lexorb_ctxSetLineCap(int id, int cap);
void lexorb_ctxSetLineJoin(int id, int join);
void lexorb_ctxBeginPath(int id);
void lexorb_ctxMoveTo(int id, double x, double y);
void lexorb_ctxLineTo(int id, double x, double y);
void lexorb_ctxClosePath(int id);
void lexorb_ctxQuadraticCurveTo(int id, double cpx, double cpy, double x, double y);
void lexorb_ctxBezierCurveTo(int id, double a, double b, double c, double d, double x, double y);
void lexorb_ctxArc(int id, double x, double y, double radius, double start, double end, int anticlockwise);
void lexorb_ctxArcTo(int id, double x1, double y1, double x2, double y2, double radius);
void lexorb_ctxEllipse(int id, double x, double y, double rx, double ry, double rotation, double start, double end, int anticlockwise);
void lexorb_ctxRect(int id, double x, double y, double w, double h);
void lexorb_ctxFill(int id, int evenOdd);
void lexorb_ctxStroke(int id);
void lexorb_ctxClip(int id, int evenOdd);
void lexorb_ctxFillRect(int id, double x, double y, double w, double h);
void lexorb_ctxClearRect(int id, double x, double y, double w, double h);
void lexorb_ctxSetFont(int id, char const* font);
void lexorb_ctxSetTextAlign(int id, int align);
void lexorb_ctxSetTextBaseline(int id, int baseline);
void lexorb_ctxFillText(int id, char const* text, double x, double y);
double lexorb_ctxMeasureText(int id, char const* text);
int lexorb_fontAvailable(char const* font);
void lexorb_ctxDrawImage(int id, int surfaceId, double x, double y);
}

namespace lexorb::web {

CanvasContext CanvasContext::forBoard() { return CanvasContext(lexorb_canvasMain()); }

void CanvasContext::save() { lexorb_ctxSave(m_id); }
void CanvasContext::restore() { lexorb_ctxRestore(m_id); }
void CanvasContext::setTransform(double a, double b, double c, double d, double e, double f) { lexorb_ctxSetTransform(m_id, a, b, c, d, e, f); }
// The identity matrix: the scales a and d are 1, the skews and offsets 0.
void CanvasContext::resetTransform() { lexorb_ctxSetTransform(m_id, 1, 0, 0, 1, 0, 0); }
void CanvasContext::translate(double x, double y) { lexorb_ctxTranslate(m_id, x, y); }
void CanvasContext::scale(double x, double y) { lexorb_ctxScale(m_id, x, y); }
void CanvasContext::rotate(double radians) { lexorb_ctxRotate(m_id, radians); }
void CanvasContext::setFillStyle(Paint const& paint) { setPaint(false, paint); }
void CanvasContext::setStrokeStyle(Paint const& paint) { setPaint(true, paint); }

// Flattens a paint into one call whatever its kind: a plain colour goes with an empty stop list, a
// gradient with an empty colour text.
void CanvasContext::setPaint(bool stroke, Paint const& paint)
{
    std::string stops;
    // Stops at 0 and 0.5 become "0.000000 #ffffff;0.500000 rgba(0,0,0,1)". Paint's colour forms
    // contain commas but neither spaces nor semicolons, so both separators stay unambiguous; a
    // colour text written with either would blur them.
    for (ColorStop const& stop : paint.stops())
        stops += (stops.empty() ? "" : ";") + std::to_string(stop.offset) + " " + stop.colour;
    // `stops` is a local string and the colour belongs to the paint, so the receiver has to copy
    // both texts before it returns.
    lexorb_ctxSetPaint(m_id, stroke, static_cast<int>(paint.kind()), paint.colour().c_str(), paint.x0(), paint.y0(),
        paint.r0(), paint.x1(), paint.y1(), paint.r1(), stops.c_str());
}

// An alpha outside 0 to 1 is dropped and not clamped: after 0.4, a call with 1.5 leaves 0.4 in
// force. NaN fails both comparisons and is dropped too.
void CanvasContext::setGlobalAlpha(double alpha)
{
    if (alpha >= 0 && alpha <= 1)
        lexorb_ctxSetGlobalAlpha(m_id, alpha);
}

void CanvasContext::setLineWidth(double width) { lexorb_ctxSetLineWidth(m_id, width); }
// Caps, joins, alignments and baselines cross as the numeric values of their enumerators, so
// reordering one of those enums changes what the other side draws.
void CanvasContext::setLineCap(LineCap cap) { lexorb_ctxSetLineCap(m_id, static_cast<int>(cap)); }
void CanvasContext::setLineJoin(LineJoin join) { lexorb_ctxSetLineJoin(m_id, static_cast<int>(join)); }
void CanvasContext::beginPath() { lexorb_ctxBeginPath(m_id); }
void CanvasContext::moveTo(double x, double y) { lexorb_ctxMoveTo(m_id, x, y); }
void CanvasContext::lineTo(double x, double y) { lexorb_ctxLineTo(m_id, x, y); }
void CanvasContext::closePath() { lexorb_ctxClosePath(m_id); }
void CanvasContext::quadraticCurveTo(double cpx, double cpy, double x, double y) { lexorb_ctxQuadraticCurveTo(m_id, cpx, cpy, x, y); }
void CanvasContext::bezierCurveTo(double a, double b, double c, double d, double x, double y) { lexorb_ctxBezierCurveTo(m_id, a, b, c, d, x, y); }

void CanvasContext::arc(double x, double y, double radius, double start, double end, ArcDirection direction)
{
    // The comparison sends 1 for anticlockwise and 0 for any other direction, independent of how
    // the enum is numbered.
    lexorb_ctxArc(m_id, x, y, radius, start, end, direction == ArcDirection::Anticlockwise);
}

void CanvasContext::arcTo(double x1, double y1, double x2, double y2, double radius) { lexorb_ctxArcTo(m_id, x1, y1, x2, y2, radius); }

void CanvasContext::ellipse(double x, double y, double rx, double ry, double rotation, double start, double end, ArcDirection direction)
{
    lexorb_ctxEllipse(m_id, x, y, rx, ry, rotation, start, end, direction == ArcDirection::Anticlockwise);
}

void CanvasContext::rect(double x, double y, double width, double height) { lexorb_ctxRect(m_id, x, y, width, height); }
void CanvasContext::fill(FillRule rule) { lexorb_ctxFill(m_id, rule == FillRule::EvenOdd); }
void CanvasContext::stroke() { lexorb_ctxStroke(m_id); }
void CanvasContext::clip(FillRule rule) { lexorb_ctxClip(m_id, rule == FillRule::EvenOdd); }
void CanvasContext::fillRect(double x, double y, double width, double height) { lexorb_ctxFillRect(m_id, x, y, width, height); }
void CanvasContext::clearRect(double x, double y, double width, double height) { lexorb_ctxClearRect(m_id, x, y, width, height); }
// A string_view need not end in a null character, so the text is copied first. The temporary lives
// until the call has returned, which makes its pointer good for the call and no longer. The other
// text calls do the same.
void CanvasContext::setFont(std::string_view font) { lexorb_ctxSetFont(m_id, std::string(font).c_str()); }
void CanvasContext::setTextAlign(TextAlign align) { lexorb_ctxSetTextAlign(m_id, static_cast<int>(align)); }
void CanvasContext::setTextBaseline(TextBaseline baseline) { lexorb_ctxSetTextBaseline(m_id, static_cast<int>(baseline)); }
void CanvasContext::fillText(std::string_view text, double x, double y) { lexorb_ctxFillText(m_id, std::string(text).c_str(), x, y); }
double CanvasContext::measureText(std::string_view text) { return lexorb_ctxMeasureText(m_id, std::string(text).c_str()); }
// Asked without a canvas id, so the answer is not tied to this context; any nonzero reply counts
// as available.
bool CanvasContext::fontAvailable(std::string_view font) { return lexorb_fontAvailable(std::string(font).c_str()); }

// The new surface is a separate canvas that belongs to the caller and goes away with the returned
// pointer.
std::unique_ptr<DrawingSurface> CanvasContext::createSurface(int width, int height)
{
    return std::make_unique<CanvasSurface>(width, height);
}

// Only the two ids are passed, so the surface must still be alive: its destructor releases the
// canvas behind its id. The cast is not checked at run time.
void CanvasContext::drawImage(DrawingSurface const& surface, double x, double y)
{
    // Every surface of this platform is a canvas surface.
    lexorb_ctxDrawImage(m_id, static_cast<CanvasSurface const&>(surface).id(), x, y);
}

// The canvas is created from the clamped members, not the arguments, so m_width and m_height must
// be declared before m_context in the class. A request for 0 by -5 gives a 1 by 1 canvas.
CanvasSurface::CanvasSurface(int width, int height)
    : m_width(std::max(1, width))
    , m_height(std::max(1, height))
    , m_context(lexorb_canvasCreate(m_width, m_height))
{
}

// The members outlive the destructor's body, so the id can still be read here. A context obtained
// from this surface must not be used afterwards.
CanvasSurface::~CanvasSurface() { lexorb_canvasRelease(m_context.id()); }

void CanvasSurface::resize(int width, int height)
{
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    // The canvas keeps its id, so the surface's context goes on addressing the same canvas. It
    // gets the clamped size, the same one the members record.
    lexorb_canvasResize(m_context.id(), m_width, m_height);
}

}
