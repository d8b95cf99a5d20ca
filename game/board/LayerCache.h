// LayerCache: the board's two off-screen layers — the scenery, and the grid's tiles over a copy of
// it — each repainted only when what it was painted for has changed. It paints nothing itself: the
// caller's painter does, when asked.
#pragma once

#include "game/board/BoardGeometry.h"
#include "game/core/ChapterTheme.h"
#include "platform/DrawingSurface.h"

#include <cassert>
#include <memory>
#include <string>
#include <vector>

namespace lexorb {

class LayerCache {
public:
    // What the scenery was painted for.
    struct SceneryKey {
        double width { -1 };
        double height { -1 };
        double pixelRatio { -1 };
        ChapterTheme theme;
        bool withRun { false };   // the wheel's disc is part of the scenery while a run shows

        bool operator==(SceneryKey const&) const = default;
    };
    // What the grid layer was painted for, besides the scenery under it. The run serial stands for
    // the puzzle itself: two puzzles of one size with the same shown cells still differ in where
    // their tiles are.
    struct GridKey {
        bool faceReady { false };
        int gridX { 0 };
        int gridY { 0 };
        int cellSize { 0 };
        int run { -1 };
        std::vector<Cell> shown;
        std::string face;
        std::string accent;

        bool operator==(GridKey const&) const = default;
    };

    // The scenery for `key`, at `geometry`'s backing-store size. When it is stale, `paint` is called
    // with its context, scaled to logical units. `maker` creates the surface the first time; the
    // reference stays valid as long as the cache.
    template<class Painter>
    DrawingSurface& scenery(DrawingContext& maker, SceneryKey const& key, BoardGeometry const& geometry, Painter&& paint)
    {
        if (m_scenery && key == m_sceneryKey)
            return *m_scenery;
        paint(prepareScenery(maker, geometry));
        m_sceneryKey = key;
        ++m_sceneryGeneration;
        return *m_scenery;
    }
    // The grid layer for `key`: the scenery as it stands, with what `paint` draws over it in logical
    // units, repainted when either changed. Call scenery() first, with the frame's key.
    template<class Painter>
    DrawingSurface& grid(DrawingContext& maker, GridKey const& key, BoardGeometry const& geometry, Painter&& paint)
    {
        assert(m_scenery && "LayerCache::grid() before scenery()");
        if (m_grid && m_gridOverGeneration == m_sceneryGeneration && key == m_gridKey)
            return *m_grid;
        paint(prepareGrid(maker, geometry));
        m_gridKey = key;
        m_gridOverGeneration = m_sceneryGeneration;
        return *m_grid;
    }

private:
    DrawingContext& prepareScenery(DrawingContext& maker, BoardGeometry const&);
    DrawingContext& prepareGrid(DrawingContext& maker, BoardGeometry const&);

    std::unique_ptr<DrawingSurface> m_scenery;
    SceneryKey m_sceneryKey;
    int m_sceneryGeneration { 0 };
    std::unique_ptr<DrawingSurface> m_grid;
    GridKey m_gridKey;
    int m_gridOverGeneration { -1 };   // the scenery's generation the grid was painted over
};

}
