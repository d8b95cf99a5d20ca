// BoardGeometry: the board's layout arithmetic.
#include "game/board/BoardGeometry.h"

#include "common/DrawingUtilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lexorb {

void BoardGeometry::layoutWheel(double width, double height, double ratio)
{
    W = width;
    H = height;
    dpr = ratio;
    double margin = std::min(70.0, 0.18 * W);   // room for the HUD's tool columns beside the wheel
    R = std::max(80.0, std::min({ (W - 2 * margin) / 2, 0.2 * H, 150.0 }));
    cy = H - 12 - R - 8;
    cx = W / 2;
    previewY = cy - R - 30;
}

void BoardGeometry::layoutGrid(int columns, int rows)
{
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    double bandTop = top + 8;
    double bandBottom = previewY - 30;
    double fit = std::floor(std::min({ (W - 24) / columns, (bandBottom - bandTop) / rows, 58.0 }));
    // Below this the tiles would vanish (or turn inside out) on a tiny surface; the grid then
    // overflows its band instead.
    cell = static_cast<int>(std::max<double>(smallestCell, fit));
    gx = static_cast<int>(roundHalfUp((W - double(cell) * columns) / 2));
    gy = static_cast<int>(roundHalfUp(bandTop + (bandBottom - bandTop - double(cell) * rows) / 2));
}

void BoardGeometry::placeLetters(std::size_t count)
{
    lr = count <= 4 ? R * 0.27 : count <= 6 ? R * 0.23 : R * 0.20;
    double ring = R - lr - 0.1 * R;
    pos.clear();
    for (std::size_t i = 0; i < count; ++i) {
        double angle = -std::numbers::pi / 2 + double(i) * 2 * std::numbers::pi / double(count);
        pos.push_back({ cx + ring * std::cos(angle), cy + ring * std::sin(angle) });
    }
}

int BoardGeometry::letterAt(double x, double y, double factor) const
{
    double reach = lr * factor;
    for (std::size_t i = 0; i < pos.size(); ++i) {
        double dx = pos[i].x - x;
        double dy = pos[i].y - y;
        if (dx * dx + dy * dy <= reach * reach)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<Cell> BoardGeometry::cellAt(double x, double y) const
{
    if (cell <= 0 || x < gx || y < gy)
        return std::nullopt;
    return Cell { static_cast<int>(std::floor((x - gx) / cell)), static_cast<int>(std::floor((y - gy) / cell)) };
}

Point BoardGeometry::letterPos(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= pos.size())
        return { cx, cy };
    return pos[static_cast<std::size_t>(index)];
}

Point BoardGeometry::cellPos(Cell cell) const
{
    return cellPos(cell.column, cell.row);
}

int BoardGeometry::pixelWidth() const
{
    return std::max(1, static_cast<int>(roundHalfUp(W * dpr)));
}

int BoardGeometry::pixelHeight() const
{
    return std::max(1, static_cast<int>(roundHalfUp(H * dpr)));
}

}
