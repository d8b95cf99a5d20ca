// BoardView: the playing surface — grid and wheel geometry, hit tests, the swipe path and the
// animations. The game controller reaches the board only through these operations.
#pragma once

#include "game/core/ChapterTheme.h"
#include "game/core/PuzzleRun.h"
#include "platform/DrawingContext.h"
#include "platform/GameWindow.h"

#include <optional>
#include <string>
#include <vector>

namespace lexorb {

class BoardView {
public:
    virtual ~BoardView() = default;

    // Sizes are logical units; `ratio` is the backing store's pixels per unit (at most 2). Called
    // after the surface was sized, which clears it: the next frame draws in full.
    virtual void layout(double width, double height, double ratio) = 0;
    // `run` may be null (menus show the themed background only). The run must outlive its time on
    // the board: the controller replaces it before dropping it.
    virtual void setRun(PuzzleRun const* run, ChapterTheme const& theme) = 0;
    // Replaces the colours in use without restarting the board.
    virtual void setTheme(ChapterTheme const& theme) = 0;
    // The face colour of tiles and unselected letters.
    virtual void setFace(std::string const& colour) = 0;
    // Recomputes the letter positions from the run's current letter order.
    virtual void placeLetters() = 0;

    // The letter whose disc, enlarged by `factor`, holds the point; -1 for none.
    virtual int letterAt(double x, double y, double factor) const = 0;
    virtual Point letterPos(int index) const = 0;
    // The grid square under a point; none outside the grid's top-left. It may hold no tile.
    virtual std::optional<Cell> cellAt(double x, double y) const = 0;
    // Where the run's grid (empty without a run) and the wheel lie, in the window's layout units.
    virtual Rect gridArea() const = 0;
    virtual Rect wheelArea() const = 0;
    // The swipe path: indices into the run's letters, in the order they were taken. The board owns
    // it and draws it; the controller decides what it holds through these operations.
    virtual std::vector<int> const& path() const = 0;
    // Replaces the whole path (a new swipe, or an empty one). Indices outside the wheel, and repeats,
    // are dropped.
    virtual void setPath(std::vector<int>) = 0;
    // Adds a letter at the end; ignored when it is outside the wheel or already on the path.
    virtual void extendPath(int index) = 0;
    // Takes the last letter back; nothing when the path is empty.
    virtual void retractPath() = 0;
    // The letters along the path, joined; empty without a run.
    virtual std::string word() const = 0;
    virtual void setPointer(std::optional<Point>) = 0;
    // While a screen with no backdrop of its own lies over a running puzzle, the board shows its
    // scenery alone; the run, its path and its animations wait unchanged underneath.
    virtual void setRunHidden(bool) = 0;
    // Where bonus words fly to: the centre of the HUD's jar button.
    virtual void setJar(Point) = 0;

    // Draws one frame; `step` is the seconds since the last one. A frame that would draw exactly
    // what the surface shows already draws nothing, so an idle board costs next to nothing.
    virtual void render(DrawingContext&, double step) = 0;
    // Whether the last frame drew nothing and the next would draw nothing too unless the board is
    // told something new (or the run it shows changes): nothing moves, and nothing it waits for (the
    // display face) can arrive by itself. The frame loop rests while the board is settled.
    virtual bool settled() const = 0;
    virtual void cellShown(Cell) = 0;
    // A crossword word was filled: its new tiles pop in, and the path's word is acknowledged in
    // `colour` (an empty path shows no bubble, as after a hint).
    virtual void wordFound(std::vector<Cell> const& cells, std::string const& colour = "#fff") = 0;
    virtual void again(std::vector<Cell> const& cells) = 0;
    virtual void bonus(std::string const& word) = 0;
    virtual void nope(std::string const& word) = 0;
    // The acknowledgement bubble over the wheel: a word, for `seconds`, in a colour.
    virtual void acknowledge(std::string const& word, double seconds, std::string const& colour) = 0;
    // The shuffle pulse, 0 to 1.
    virtual void setSpin(double) = 0;
};

}
