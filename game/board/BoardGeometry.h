// BoardGeometry: where everything on the playing surface stands for one window size — the wheel, the
// letters on it, the preview line and the crossword grid — and which letter lies under a point.
// Pure arithmetic in logical units; the board recomputes it on every layout.
#pragma once

#include "game/core/PuzzleRun.h"
#include "platform/GameWindow.h"

#include <optional>
#include <vector>

namespace lexorb {

struct BoardGeometry {
    static constexpr double top = 64;          // the HUD's top bar; the grid starts 8 below it
    static constexpr int smallestCell = 4;     // keeps every tile at least one unit wide

    // Wheel and preview line for a surface of `surfaceWidth` × `surfaceHeight` units drawn at `ratio`
    // pixels per unit.
    void layoutWheel(double surfaceWidth, double surfaceHeight, double ratio);
    // The grid of columns × rows cells, centred in the band between the HUD and the preview line.
    void layoutGrid(int columns, int rows);
    // Letter radius and centres for `count` letters, letter 0 straight above the centre, clockwise.
    void placeLetters(std::size_t count);

    // The first letter whose disc, enlarged by `factor`, holds the point (its rim included); −1 for none.
    int letterAt(double x, double y, double factor) const;
    // The grid square under a point (its top and left edges included); none left of or above the
    // grid. Whether the run has a tile there is the caller's question.
    std::optional<Cell> cellAt(double x, double y) const;
    // The centre of letter i; the wheel's centre for an index that has no letter.
    Point letterPos(int index) const;
    // The top-left corner of a cell's square; the grid's corner for a key that names no cell.
    Point cellPos(Cell) const;
    Point cellPos(int column, int row) const { return { gridX + double(column) * cellSize, gridY + double(row) * cellSize }; }
    // The backing store in device pixels, as the drawing caches are sized.
    int pixelWidth() const;
    int pixelHeight() const;

    double width { 400 };      // the surface, in logical units
    double height { 800 };
    double pixelRatio { 1 };   // device pixels per logical unit
    int cellSize { 40 };       // one grid square's side
    int gridX { 0 };           // the grid's top-left corner
    int gridY { 0 };
    double wheelX { 200 };     // the wheel's centre
    double wheelY { 600 };
    double wheelRadius { 120 };
    double letterRadius { 30 };   // one letter's disc on the wheel
    double previewY { 420 };
    std::vector<Point> letterCentres;

    bool operator==(BoardGeometry const&) const = default;
};

}
