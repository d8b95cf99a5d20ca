// LayerCache: sizing the layers and readying their contexts for a repaint.
#include "game/board/LayerCache.h"

namespace lexorb {

namespace {

// Resizing clears the surface and resets its context, as a fresh one starts.
DrawingSurface& sized(std::unique_ptr<DrawingSurface>& surface, DrawingContext& maker, BoardGeometry const& geometry)
{
    if (surface)
        surface->resize(geometry.pixelWidth(), geometry.pixelHeight());
    else
        surface = maker.createSurface(geometry.pixelWidth(), geometry.pixelHeight());
    return *surface;
}

}

DrawingContext& LayerCache::prepareScenery(DrawingContext& maker, BoardGeometry const& geometry)
{
    DrawingContext& context = sized(m_scenery, maker, geometry).context();
    context.setTransform(geometry.pixelRatio, 0, 0, geometry.pixelRatio, 0, 0);
    return context;
}

DrawingContext& LayerCache::prepareGrid(DrawingContext& maker, BoardGeometry const& geometry)
{
    DrawingContext& context = sized(m_grid, maker, geometry).context();
    context.drawImage(*m_scenery, 0, 0);   // pixel for pixel, before the scale
    context.setTransform(geometry.pixelRatio, 0, 0, geometry.pixelRatio, 0, 0);
    return context;
}

}
