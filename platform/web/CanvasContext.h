// The page's DrawingContext and DrawingSurface: a canvas 2D context, each call forwarded to
// canvas.js. The board's own canvas is context 1; off-screen surfaces get contexts of their own.
#pragma once

#include "platform/DrawingContext.h"
#include "platform/DrawingSurface.h"

namespace lexorb::web {

// Holds just a context number and no drawing state in C++. Copies are allowed, and a copy carries
// the same number, so both address the same canvas.
class CanvasContext final : public DrawingContext {
public:
    // The board's canvas (id "board"), opaque.
    static CanvasContext forBoard();
    // The number is taken as given, with no check that such a context exists. The constructor is
    // explicit, so a plain int cannot turn into a context by accident.
    explicit CanvasContext(int id) : m_id(id) { }
    int id() const { return m_id; }

    void save() override;
    void restore() override;
    void setTransform(double a, double b, double c, double d, double e, double f) override;
    void resetTransform() override;
    void translate(double x, double y) override;
    void scale(double x, double y) override;
    void rotate(double radians) override;
    void setFillStyle(Paint const&) override;
    void setStrokeStyle(Paint const&) override;
    void setGlobalAlpha(double alpha) override;
    void setLineWidth(double width) override;
    void setLineCap(LineCap) override;
    void setLineJoin(LineJoin) override;
    void beginPath() override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void closePath() override;
    void quadraticCurveTo(double cpx, double cpy, double x, double y) override;
    void bezierCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y) override;
    void arc(double x, double y, double radius, double startAngle, double endAngle, ArcDirection) override;
    void arcTo(double x1, double y1, double x2, double y2, double radius) override;
    void ellipse(double x, double y, double rx, double ry, double rotation, double startAngle, double endAngle, ArcDirection) override;
    void rect(double x, double y, double width, double height) override;
    void fill(FillRule) override;
    void stroke() override;
    void clip(FillRule) override;
    void fillRect(double x, double y, double width, double height) override;
    void clearRect(double x, double y, double width, double height) override;
    void setFont(std::string_view font) override;
    void setTextAlign(TextAlign) override;
    void setTextBaseline(TextBaseline) override;
    void fillText(std::string_view text, double x, double y) override;
    double measureText(std::string_view text) override;
    bool fontAvailable(std::string_view font) override;
    // The caller owns the surface through the returned pointer and ends its life by dropping it.
    std::unique_ptr<DrawingSurface> createSurface(int width, int height) override;
    void drawImage(DrawingSurface const&, double x, double y) override;

private:
    void setPaint(bool stroke, Paint const&);

    int m_id;
};

// An off-screen canvas: a size kept in C++ beside the context that draws on it.
class CanvasSurface final : public DrawingSurface {
public:
    CanvasSurface(int width, int height);
    ~CanvasSurface() override;
    // Copying is barred because a second surface would hold the same context number, and two
    // destructors would then answer for one canvas.
    CanvasSurface(CanvasSurface const&) = delete;
    CanvasSurface& operator=(CanvasSurface const&) = delete;

    // Answered from the stored size without a call to the page, so resize has to keep both fields
    // in step with the canvas.
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void resize(int width, int height) override;
    // The reference points into this surface and must not be kept after the surface is destroyed.
    DrawingContext& context() override { return m_context; }
    int id() const { return m_context.id(); }

private:
    int m_width;
    int m_height;
    // Declared after the two sizes, so it is built last; a constructor may use the sizes to obtain
    // the context number.
    CanvasContext m_context;
};

}
