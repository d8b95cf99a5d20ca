// BoardCanvas: the board itself — geometry, hit tests, the swipe path, the animations and every
// frame's drawing through a DrawingContext, with the background and the grid kept in off-screen caches.
// A frame that would draw exactly what the surface shows already draws nothing at all, and one in
// which only tiles and the preview bubble move redraws just where they are.
#pragma once

#include "game/board/BoardAnimation.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardView.h"
#include "game/board/FontTexts.h"
#include "game/board/LayerCache.h"
#include "game/board/RedrawPlanner.h"
#include "platform/DrawingSurface.h"
#include "platform/Paint.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

class BoardCanvas final : public BoardView {
public:
    // Starts with the first chapter's theme, before any layout, at the placeholder size 400 × 800.
    BoardCanvas();
    explicit BoardCanvas(ChapterTheme theme);

    // Also the sign that the surface was just sized, which clears it: the next frame draws in full.
    void layout(double width, double height, double ratio) override;
    void setRun(PuzzleRun const* run, ChapterTheme const& theme) override;
    void setTheme(ChapterTheme const& theme) override;
    void setFace(std::string const& colour) override;
    void placeLetters() override;

    int letterAt(double x, double y, double factor) const override { return m_geometry.letterAt(x, y, factor); }
    std::optional<Cell> cellAt(double x, double y) const override { return m_geometry.cellAt(x, y); }
    Point letterPos(int index) const override { return m_geometry.letterPos(index); }
    Rect gridArea() const override;
    Rect wheelArea() const override;
    std::vector<int> const& path() const override { return m_path; }
    void setPath(std::vector<int>) override;
    void extendPath(int index) override;
    void retractPath() override;
    std::string word() const override;
    void setPointer(std::optional<Point> point) override { m_pointer = point; }
    void setRunHidden(bool hidden) override { m_runHidden = hidden; }
    bool runHidden() const { return m_runHidden; }
    void setJar(Point point) override { m_jar = point; }

    // Draws nothing when nothing moves and nothing the frame reads has changed since the last drawn
    // frame; the board's clock runs on either way.
    void render(DrawingContext&, double step) override;
    bool settled() const override { return m_settled; }
    void cellShown(Cell key) override { m_animation.cellShown(key); }
    void wordFound(std::vector<Cell> const& cells, std::string const& colour = "#fff") override;
    void again(std::vector<Cell> const& cells) override { m_animation.again(cells); }
    void bonus(std::string const& word) override;
    void nope(std::string const& word) override { m_animation.nope(word); }
    void acknowledge(std::string const& word, double seconds, std::string const& colour) override;
    void setSpin(double value) override { m_animation.setSpin(value); }

    Point cellPos(Cell key) const { return m_geometry.cellPos(key); }
    // The background surface, redrawn only when what it shows has changed; `maker` creates it the
    // first time. The reference stays valid as long as the board.
    DrawingSurface& background(DrawingContext& maker);
    // Every tile of the run, in the order of its cells, in logical units under the current transform.
    void drawGrid(DrawingContext&);

    BoardGeometry const& geometry() const { return m_geometry; }
    BoardAnimation const& animation() const { return m_animation; }
    PuzzleRun const* run() const { return m_run; }
    ChapterTheme const& ch() const { return m_ch; }
    std::string const& face() const { return m_face; }
    std::optional<Point> pointer() const { return m_pointer; }
    Point jar() const { return m_jar; }

private:
    // What the picture on the surface was drawn from: everything a frame reads except the
    // animations, whose motion is asked of BoardAnimation. A key compared each frame rather than a
    // flag set by each operation, because the picture also changes where the board is not called:
    // the run reveals cells and reorders its letters itself, and the display face arrives on the
    // platform's side. A new input of the drawing belongs here, or its change goes unseen.
    struct FrameKey {
        BoardGeometry geometry;
        PuzzleRun const* run { nullptr };
        int runSerial { 0 };
        std::string letters;
        std::vector<Cell> shown;
        bool runHidden { false };
        ChapterTheme ch;
        std::string face;
        bool faceReady { false };
        std::vector<int> path;
        std::optional<Point> pointer;
        Point jar;   // not drawn, but flights aim at it: cheaper to redraw than to reason about

        bool operator==(FrameKey const&) const = default;
    };

    bool onWheel(int index) const;
    // Whether the path spells something, so the bubble shows it and the others wait.
    bool swiping() const;
    // Fills `key` in place, reusing its storage, so a settled frame allocates nothing.
    void fillFrameKey(FrameKey& key, bool faceReady) const;
    bool showsRun() const { return m_run && !m_runHidden; }
    DrawingSurface& gridLayer(DrawingContext& maker, bool faceReady);
    void refreshPaints();
    void upperWord(std::string& out) const;

    // The preview bubble as this frame shows it, in logical units: the swipe's word, a refused word
    // shaking, or a found word's acknowledgement. Asking advances its clock.
    struct Bubble {
        Rect box;
        double textX { 0 };
        Paint const* fill { nullptr };
        Paint const* text { nullptr };
        bool shaking { false };
    };
    std::optional<Bubble> nextBubble(DrawingContext&, double dt, bool faceReady);
    void drawBubble(DrawingContext&, Bubble const&);
    // The squares of the tiles this frame draws directly, not from the cached grid: waiting to pop,
    // popping, or flashing.
    void collectChangingTiles(std::vector<Rect>& out) const;
    // Whether an area (logical units) needs drawing this frame: always in a full frame, and in a
    // clipped one only where it meets the clip. What lies wholly outside is not even recorded.
    bool needsDrawing(Rect const& area) const;
    // The run's frame: scenery and tiles (from the cached grid when no tile moves), bubble, swipe,
    // wheel and flights; in a clipped frame only what meets the clip.
    void drawRun(DrawingContext&, std::optional<Bubble> const&, double k, double step, bool tilesMove, bool faceReady);
    // Every tile, as the cached grid holds them, or on the surface only those the clip reaches.
    enum class TilesDrawn { All, WithinClip };
    void drawTiles(DrawingContext&, TilesDrawn);
    void drawSwipe(DrawingContext&);
    void drawLetters(DrawingContext&, double k);
    void drawFloaters(DrawingContext&, double dt);
    void drawHiddenTile(DrawingContext&, double x, double y, double s);

    BoardGeometry m_geometry;
    BoardAnimation m_animation;
    PuzzleRun const* m_run { nullptr };
    int m_runSerial { 0 };
    ChapterTheme m_ch;
    std::string m_face { "#ffffff" };
    std::vector<int> m_path;
    bool m_runHidden { false };
    std::optional<Point> m_pointer;
    Point m_jar { 40, 700 };

    FrameKey m_drawnFrame;
    FrameKey m_comingFrame;   // filled each frame; swapped with the drawn key when it is drawn
    // A frame whose key matches the drawn one, with only tiles and the bubble in motion, redraws just
    // where they are and were: the rest of the surface shows it already. That takes a popping word's
    // frames from a full-surface redraw down to a few tiles, for the browser as much as for us.
    RedrawPlanner m_redraw;
    bool m_settled { false };
    std::vector<Rect> m_changingTiles;   // kept between frames, so a frame in motion allocates nothing

    LayerCache m_layers;
    // Filled in place each time the layers are asked for, so a frame in motion allocates nothing.
    LayerCache::SceneryKey m_sceneryKey;
    LayerCache::GridKey m_gridKey;

    // Paints and texts kept between frames, so a steady frame builds no strings.
    FontTexts m_fonts;
    Paint m_accentPaint;
    Paint m_facePaint;
    Paint m_lipPaint;
    Paint m_okPaint { "#fff" };
    Paint const m_white { "#ffffff" };
    Paint const m_outline { "rgba(0,0,0,.08)" };
    Paint const m_hiddenFace { "rgba(255,255,255,.55)" };
    Paint const m_hiddenBand { "rgba(0,0,0,.06)" };
    Paint const m_darkBubble { "rgba(0,0,0,.25)" };
    Paint const m_refused { "#ffb0a0" };
    std::string m_bubbleText;
    std::string m_measuredText;
    double m_measuredWidth { 0 };
    bool m_measuredWithFace { false };
};

}
