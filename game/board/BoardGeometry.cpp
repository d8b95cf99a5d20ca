// BoardGeometry: the board's layout arithmetic.
#include "game/board/BoardGeometry.h"

#include "common/DrawingUtilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lexorb {

// Comes first in a layout: the grid needs previewY and the letters need the wheel's centre and
// radius. A surface of 400 by 800 gives a margin of 70, a radius of 130, a wheelY of 650 and a
// previewY of 490.
void BoardGeometry::layoutWheel(double surfaceWidth, double surfaceHeight, double ratio)
{
    width = surfaceWidth;
    height = surfaceHeight;
    pixelRatio = ratio;
    double margin = std::min(70.0, 0.18 * width);   // room for the HUD's tool columns beside the wheel
    // The lower bound of 80 wins over the other limits, so on a very small surface the wheel may
    // run into the margins.
    wheelRadius = std::max(80.0, std::min({ (width - 2 * margin) / 2, 0.2 * height, 150.0 }));
    wheelY = height - 12 - wheelRadius - 8;
    wheelX = width / 2;
    previewY = wheelY - wheelRadius - 30;
}

void BoardGeometry::layoutGrid(int columns, int rows)
{
    // At least one column and one row, so the divisions below never meet zero.
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    double bandTop = top + 8;
    double bandBottom = previewY - 30;
    // Ten columns by eight rows on that 400 by 800 surface allow 37.6 across and 48.5 down, so the
    // cell is 37 and the grid's corner lands at 15, 118.
    double fit = std::floor(std::min({ (width - 24) / columns, (bandBottom - bandTop) / rows, 58.0 }));
    // Below this the tiles would vanish (or turn inside out) on a tiny surface; the grid then
    // overflows its band instead.
    cellSize = static_cast<int>(std::max<double>(smallestCell, fit));
    gridX = static_cast<int>(roundHalfUp((width - double(cellSize) * columns) / 2));
    gridY = static_cast<int>(roundHalfUp(bandTop + (bandBottom - bandTop - double(cellSize) * rows) / 2));
}

// With no letters the loop doesn't run, so the division by count is never reached and the list is
// left empty.
void BoardGeometry::placeLetters(std::size_t count)
{
    letterRadius = count <= 4 ? wheelRadius * 0.27 : count <= 6 ? wheelRadius * 0.23 : wheelRadius * 0.20;
    double ring = wheelRadius - letterRadius - 0.1 * wheelRadius;
    letterCentres.clear();
    for (std::size_t i = 0; i < count; ++i) {
        // Since y grows downwards, a rising angle runs clockwise, and starting a quarter turn back
        // puts letter 0 at the top.
        double angle = -std::numbers::pi / 2 + double(i) * 2 * std::numbers::pi / double(count);
        letterCentres.push_back({ wheelX + ring * std::cos(angle), wheelY + ring * std::sin(angle) });
    }
}

int BoardGeometry::letterAt(double x, double y, double factor) const
{
    double reach = letterRadius * factor;
    // Enlarged discs can overlap; the lowest index then wins, even if another centre is nearer.
    for (std::size_t i = 0; i < letterCentres.size(); ++i) {
        double dx = letterCentres[i].x - x;
        double dy = letterCentres[i].y - y;
        if (dx * dx + dy * dy <= reach * reach)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<Cell> BoardGeometry::cellAt(double x, double y) const
{
    // Only the left and top are checked, so a point past the last column or row still yields a
    // cell.
    if (cellSize <= 0 || x < gridX || y < gridY)
        return std::nullopt;
    return Cell { static_cast<int>(std::floor((x - gridX) / cellSize)), static_cast<int>(std::floor((y - gridY) / cellSize)) };
}

Point BoardGeometry::letterPos(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= letterCentres.size())
        return { wheelX, wheelY };
    return letterCentres[static_cast<std::size_t>(index)];
}

Point BoardGeometry::cellPos(Cell key) const
{
    return cellPos(key.column, key.row);
}

int BoardGeometry::pixelWidth() const
{
    return std::max(1, static_cast<int>(roundHalfUp(width * pixelRatio)));
}

int BoardGeometry::pixelHeight() const
{
    return std::max(1, static_cast<int>(roundHalfUp(height * pixelRatio)));
}

}
