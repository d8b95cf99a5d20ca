// The motifs and the item tiles; see MotifPictures.h. Every figure is measured in multiples of r
// around its centre, y downward.
#include "meta/pictures/MotifPictures.h"

#include "common/DrawingUtilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace lexorb {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double fullTurn = 2 * pi;

// A line width of k × r, never thinner than one unit, so tiny particles keep their strokes.
void setWidth(DrawingContext& context, double k, double r) { context.setLineWidth(std::max(1.0, k * r)); }

// Starts a path of its own, so whatever path was being built is dropped, and each disc is filled
// on its own. The colour and opacity are those the caller has set.
void fillDisc(DrawingContext& context, double x, double y, double radius)
{
    context.beginPath();
    context.arc(x, y, radius, 0, fullTurn, ArcDirection::Clockwise);
    context.fill(FillRule::NonZero);
}

// The ellipse itself is never tilted. A figure that wants it at an angle turns the context first,
// as blossom does for its petals.
void fillEllipse(DrawingContext& context, double x, double y, double rx, double ry)
{
    context.beginPath();
    context.ellipse(x, y, rx, ry, 0, 0, fullTurn, ArcDirection::Clockwise);
    context.fill(FillRule::NonZero);
}

void strokeSegment(DrawingContext& context, double x0, double y0, double x1, double y1)
{
    context.beginPath();
    context.moveTo(x0, y0);
    context.lineTo(x1, y1);
    context.stroke();
}

// Rays from distance `from` to `to` at the angles k × step, one stroke each.
void strokeRays(DrawingContext& context, int count, double step, double from, double to)
{
    // Angle 0 points right and, with y downward, growing angles go clockwise. The rays close a
    // full ring only if count × step is 2π, as with the firework's 12 × π/6 and the sun's 10 ×
    // π/5.
    for (int k = 0; k < count; ++k) {
        double angle = k * step;
        double c = std::cos(angle);
        double s = std::sin(angle);
        strokeSegment(context, c * from, s * from, c * to, s * to);
    }
}

// Each arm is drawn straight up, with two barbs forking at 0.55 r and ending at 0.8 r, and the
// context is turned to place it. At r = 5 the line would be 0.7 wide, so setWidth raises it to 1.
void snowflake(DrawingContext& context, double r, std::string_view a, std::string_view)
{
    context.setStrokeStyle(std::string(a));
    setWidth(context, 0.14, r);
    for (int arm = 0; arm < 6; ++arm) {
        // The turn comes before the arm and adds to the earlier ones, so the arms stand at 60°,
        // 120° and so on up to 360°, which is straight up again.
        context.rotate(pi / 3);   // the turns add up to a full one
        context.beginPath();
        context.moveTo(0, 0);
        context.lineTo(0, -r);
        context.moveTo(0, -0.55 * r);
        context.lineTo(-0.28 * r, -0.8 * r);
        context.moveTo(0, -0.55 * r);
        context.lineTo(0.28 * r, -0.8 * r);
        context.stroke();
    }
}

void firework(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    context.setStrokeStyle(std::string(a));
    setWidth(context, 0.1, r);
    strokeRays(context, 12, pi / 6, 0.3 * r, 0.85 * r);
    context.setFillStyle(std::string(b));
    for (int k = 0; k < 12; ++k) {
        // 0.26 is about half of the π/6 (0.52) between two rays, which puts each spark in the gap
        // between them. The sparks are centred at distance r, so they reach 1.09 r, a little
        // beyond the nominal radius.
        double angle = k * pi / 6 + 0.26;
        fillDisc(context, std::cos(angle) * r, std::sin(angle) * r, 0.09 * r);
    }
}

void crescent(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    // The inner circle runs the other way and the even-odd rule leaves the overlap out. A whole turn
    // against the clock must go from 2π down to 0: from 0 "up" to 2π it would be no arc at all.
    context.setFillStyle(std::string(a));
    context.beginPath();
    context.arc(0, 0, 0.8 * r, 0, fullTurn, ArcDirection::Clockwise);
    // With no moveTo in between, a straight line joins the end of the first circle to the start of
    // this one. The fill closes the path back along that same line, so the line encloses no area.
    context.arc(0.35 * r, -0.18 * r, 0.66 * r, fullTurn, 0, ArcDirection::Anticlockwise);
    context.fill(FillRule::EvenOdd);
    context.setFillStyle(std::string(b));
    // starPath begins a new path, so the crescent must be filled before this call, or its outline
    // would be lost.
    starPath(context, 0.55 * r, -0.45 * r, 0.26 * r);
    context.fill(FillRule::NonZero);
}

void lantern(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    // The lantern sets its own opacities: its glow is faint even where the caller draws faintly.
    context.setGlobalAlpha(0.35);
    context.setFillStyle(std::string(b));
    fillDisc(context, 0, 0.1 * r, 0.95 * r);
    context.setGlobalAlpha(1);
    context.setStrokeStyle(std::string(a));
    setWidth(context, 0.08, r);
    strokeSegment(context, 0, -r, 0, -0.75 * r);
    context.setFillStyle(std::string(a));
    context.beginPath();
    context.moveTo(-0.3 * r, -0.75 * r);
    context.lineTo(0.3 * r, -0.75 * r);
    context.lineTo(0.42 * r, -0.55 * r);
    context.lineTo(-0.42 * r, -0.55 * r);
    context.closePath();
    context.fill(FillRule::NonZero);
    fillEllipse(context, 0, 0.05 * r, 0.42 * r, 0.58 * r);
    context.setFillStyle(std::string(b));
    fillEllipse(context, 0, 0.05 * r, 0.2 * r, 0.36 * r);
    context.setFillStyle(std::string(a));
    // The foot starts at 0.6 r while the body reaches down to 0.63 r, so the two overlap and no
    // gap shows between them.
    context.fillRect(-0.3 * r, 0.6 * r, 0.6 * r, 0.12 * r);
}

// A petal reaches from 0.98 r to 0.02 r above the centre, so the five nearly meet there. The disc
// of 0.22 r is filled last to cover the place where they crowd together.
void blossom(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    context.setFillStyle(std::string(a));
    for (int petal = 0; petal < 5; ++petal) {
        context.rotate(2 * pi / 5);   // five turns: back where it started
        fillEllipse(context, 0, -0.5 * r, 0.32 * r, 0.48 * r);
    }
    context.setFillStyle(std::string(b));
    fillDisc(context, 0, 0, 0.22 * r);
}

void sun(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    context.setStrokeStyle(std::string(b));
    setWidth(context, 0.12, r);
    // The rays begin at 0.62 r and the disc ends at 0.48 r. The gap between them stays open even
    // though the round caps lengthen each ray by 0.06 r at both ends.
    strokeRays(context, 10, pi / 5, 0.62 * r, 0.95 * r);
    context.setFillStyle(std::string(a));
    fillDisc(context, 0, 0, 0.48 * r);
}

void leaf(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    context.setFillStyle(std::string(a));
    context.beginPath();
    context.moveTo(0, -r);
    // The second curve mirrors the first with its control points in reverse order, so the outline
    // runs down the right side and up the left, back to the tip.
    context.bezierCurveTo(0.9 * r, -0.5 * r, 0.7 * r, 0.5 * r, 0, 0.8 * r);
    context.bezierCurveTo(-0.7 * r, 0.5 * r, -0.9 * r, -0.5 * r, 0, -r);
    context.fill(FillRule::NonZero);
    context.setStrokeStyle(std::string(b));
    setWidth(context, 0.08, r);
    context.beginPath();
    context.moveTo(0, -0.8 * r);
    // The blade ends at 0.8 r, so the last 0.2 r of the midrib sticks out below it as the stalk.
    context.lineTo(0, r);
    context.moveTo(0, -0.1 * r);
    context.lineTo(0.35 * r, -0.4 * r);
    context.moveTo(0, 0.25 * r);
    context.lineTo(-0.35 * r, -0.05 * r);
    context.stroke();
}

// The body is three overlapping ellipses in colour a, and the face is in colour b. The grooves and
// the stem have fixed colours, which the palette does not change.
void pumpkin(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    context.setFillStyle(std::string(a));
    for (double x : { -0.42, 0.42, 0.0 })
        fillEllipse(context, x * r, 0.1 * r, 0.48 * r, 0.68 * r);
    context.setStrokeStyle("rgba(0,0,0,.25)");
    setWidth(context, 0.06, r);
    for (double x : { -0.22, 0.22 }) {
        context.beginPath();
        context.ellipse(x * r, 0.1 * r, 0.2 * r, 0.62 * r, 0, 0, fullTurn, ArcDirection::Clockwise);
        context.stroke();
    }
    context.setFillStyle("#3a6b2a");
    // The stem ends at -0.54 r, just below the top of the body at -0.58 r, so it stays attached.
    context.fillRect(-0.08 * r, -0.78 * r, 0.16 * r, 0.24 * r);
    context.setFillStyle(std::string(b));
    for (double x : { -0.3, 0.3 }) {
        // With three tips and inner 0.5 the notches fall exactly on the sides of the triangle,
        // since its inscribed circle has half the radius of the circle through its tips. The eyes
        // therefore have straight sides.
        starPath(context, x * r, 0, 0.14 * r, 3, 0.5);
        context.fill(FillRule::NonZero);
    }
    context.beginPath();
    context.moveTo(-0.4 * r, 0.32 * r);
    // A quadratic curve passes halfway between its control point and the middle of its chord. The
    // lower lip thus dips to 0.47 r and the upper one to 0.39 r, which leaves a mouth 0.08 r thick
    // that narrows to points at both corners.
    context.quadraticCurveTo(0, 0.62 * r, 0.4 * r, 0.32 * r);
    context.quadraticCurveTo(0, 0.46 * r, -0.4 * r, 0.32 * r);
    context.fill(FillRule::NonZero);
}

void star(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    context.setFillStyle(std::string(a));
    starPath(context, 0, 0, r);
    context.fill(FillRule::NonZero);
    context.setFillStyle(std::string(b));
    // The small star reaches 0.4 r, inside the large one's notches at 0.45 r, so it never crosses
    // the outer edge.
    starPath(context, 0, 0, 0.4 * r);
    context.fill(FillRule::NonZero);
}

void heart(DrawingContext& context, double r, std::string_view a, std::string_view)
{
    context.setFillStyle(std::string(a));
    context.beginPath();
    context.moveTo(0, 0.85 * r);
    // The control points lie as far out as 1.2 r, but the curve only leans towards them and the
    // heart stays within about 0.7 r on each side. Both curves meet in the notch at -0.35 r.
    context.bezierCurveTo(-1.2 * r, 0, -0.6 * r, -0.95 * r, 0, -0.35 * r);
    context.bezierCurveTo(0.6 * r, -0.95 * r, 1.2 * r, 0, 0, 0.85 * r);
    context.fill(FillRule::NonZero);
}

void gift(DrawingContext& context, double r, std::string_view a, std::string_view b)
{
    context.setFillStyle(std::string(a));
    context.fillRect(-0.75 * r, -0.35 * r, 1.5 * r, 1.1 * r);
    context.setFillStyle(std::string(b));
    context.fillRect(-0.12 * r, -0.35 * r, 0.24 * r, 1.1 * r);
    context.fillRect(-0.75 * r, -0.05 * r, 1.5 * r, 0.22 * r);
    context.beginPath();   // the bow: two loops filled together
    // The tilts of -0.5 and 0.5 radians, about 29° each way, make both loops rise towards the
    // middle, where the ribbon comes up.
    context.ellipse(-0.25 * r, -0.5 * r, 0.25 * r, 0.15 * r, -0.5, 0, fullTurn, ArcDirection::Clockwise);
    context.ellipse(0.25 * r, -0.5 * r, 0.25 * r, 0.15 * r, 0.5, 0, fullTurn, ArcDirection::Clockwise);
    context.fill(FillRule::NonZero);
}

void bat(DrawingContext& context, double r, std::string_view a, std::string_view)
{
    // Control point, then end point, of each curve: the left wing out and back, the body, the right.
    static constexpr double curves[7][4] {
        { -0.4, -0.6, -1, -0.3 }, { -0.75, -0.1, -0.8, 0.2 }, { -0.5, 0, -0.3, 0.25 }, { 0, 0.1, 0.3, 0.25 },
        { 0.5, 0, 0.8, 0.2 }, { 0.75, -0.1, 1, -0.3 }, { 0.4, -0.6, 0, -0.2 },
    };
    context.setFillStyle(std::string(a));
    context.beginPath();
    context.moveTo(0, -0.2 * r);
    // Each curve starts where the one before it ended, so the order of the rows matters. The last
    // row ends at (0, -0.2), the starting point.
    for (auto const& curve : curves)
        context.quadraticCurveTo(curve[0] * r, curve[1] * r, curve[2] * r, curve[3] * r);
    context.closePath();
    context.fill(FillRule::NonZero);
}

void confetti(DrawingContext& context, double r, std::string_view a, std::string_view)
{
    context.setFillStyle(std::string(a));
    context.fillRect(-0.5 * r, -0.25 * r, r, 0.5 * r);
}

// Every figure takes both colours; the one-colour figures leave the second unused.
using Figure = void (*)(DrawingContext&, double r, std::string_view a, std::string_view b);

// The name must match exactly, including case. A new motif needs a function with the Figure
// signature and a row in this table; without the row drawMotif draws nothing for it.
Figure figureOf(std::string_view motif)
{
    struct Entry {
        std::string_view name;
        Figure figure;
    };
    static constexpr Entry figures[] {
        { "snowflake", snowflake },
        { "firework", firework },
        { "crescent", crescent },
        { "lantern", lantern },
        { "blossom", blossom },
        { "sun", sun },
        { "leaf", leaf },
        { "pumpkin", pumpkin },
        { "star", star },
        { "heart", heart },
        { "gift", gift },
        { "bat", bat },
        { "confetti", confetti },
    };
    for (Entry const& entry : figures)
        if (entry.name == motif)
            return entry.figure;
    return nullptr;
}

}

void starPath(DrawingContext& context, double cx, double cy, double R, int points, double inner)
{
    context.beginPath();
    // Even corners are tips and odd ones notches. With five points the ten corners are 36° apart:
    // corner 0 is at -90° at distance R, corner 1 at -54° at 0.45 R.
    for (int o = 0; o < 2 * points; ++o) {
        double angle = -pi / 2 + o * pi / points;
        double distance = o % 2 == 0 ? R : R * inner;
        double x = cx + std::cos(angle) * distance;
        double y = cy + std::sin(angle) * distance;
        if (o == 0)
            context.moveTo(x, y);
        else
            context.lineTo(x, y);
    }
    context.closePath();
}

void drawMotif(DrawingContext& context, std::string_view motif, double x, double y, double r, std::string_view a, std::string_view b)
{
    // The unknown motif is turned away before save, so that every save here has its restore.
    Figure figure = figureOf(motif);
    if (!figure)
        return;
    // The figures draw around the origin and freely change colours, line widths, rotation and
    // opacity, because the restore below undoes it all. A figure called without this pair would
    // leave its changes to the next drawing.
    context.save();
    context.translate(x, y);
    context.setLineCap(LineCap::Round);
    context.setLineJoin(LineJoin::Round);
    figure(context, r, a, b);
    context.restore();
}

void drawMotif(DrawingContext& context, std::string_view motif, double x, double y, double r, std::string_view a)
{
    // With a single colour, details meant for b merge into the figure. Drawn at partial opacity
    // they still show where fills overlap: at 0.18, two layers of an opaque colour come to about
    // 0.33.
    drawMotif(context, motif, x, y, r, a, a);
}

void drawSwatch(DrawingContext& context, double w, double h, Palette const& palette, std::string_view motif, ItemStyle style)
{
    double shorter = std::min(w, h);
    // The tile and the frame are painted at whatever opacity the caller has set, as this function
    // sets its own only from the scatter on.
    roundRectPath(context, 0, 0, w, h, 0.16 * shorter);
    context.setFillStyle(Paint::linearGradient(0, 0, w, h).addColorStop(0, palette.base).addColorStop(1, palette.deep));
    context.fill(FillRule::NonZero);

    if (style == ItemStyle::Deluxe || style == ItemStyle::Supporter) {
        roundRectPath(context, 2, 2, w - 4, h - 4, 0.14 * shorter);
        context.setStrokeStyle("#ffe48a");
        // The stroke is centred on a path 2 units inside the edge. A tile 40 wide gets a line of
        // 2, covering units 1 to 3, while one 100 wide gets a line of 5, whose outer half unit
        // falls beyond the edge.
        context.setLineWidth(std::max(2.0, 0.05 * w));
        context.stroke();
    }

    // Six faint copies at fixed scattered places; some are cut by the tile's edge.
    context.setGlobalAlpha(0.18);
    // The remainders spread the copies without any randomness: k = 1 lands at (0.37, 0.61) of the
    // tile, k = 3 at (0.11, 0.83). They must stay fixed, because PanelPainter reuses a painted
    // canvas for every picture with an equal key.
    for (int k = 0; k < 6; ++k)
        drawMotif(context, motif, (37 * k % 100) / 100.0 * w, (61 * k % 100) / 100.0 * h, 0.12 * w, palette.light);
    context.setGlobalAlpha(1);
    drawMotif(context, motif, w / 2, h / 2, 0.3 * shorter, palette.light, palette.accent);
}

}
