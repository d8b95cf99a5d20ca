// The board's off-screen layers: each is repainted exactly when what it was painted for changes,
// the grid also whenever the scenery under it was repainted, and both follow the backing store's size.
#include "game/board/LayerCache.h"
#include "tests/support/RecordingDrawingContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace lexorb {
namespace {

using testing::RecordingDrawingContext;

ChapterTheme const meadow { "Meadow", { "#7cc8f0", "#d9f2ff" }, "#6fbf73", "#3a8f4a" };
ChapterTheme const aurora { "Aurora", { "#1f3a6b", "#5fd1b0" }, "#24456b", "#2a8f7a" };

struct Layers {
    Layers() { geometry.layoutWheel(400, 300, 2); }

    // One frame's use of both layers, as the board makes it; counts the repaints.
    void frame()
    {
        cache.scenery(maker, scenery, geometry, [this](DrawingContext&) { ++sceneryPaints; });
        cache.grid(maker, grid, geometry, [this](DrawingContext&) { ++gridPaints; });
    }

    RecordingDrawingContext maker;
    LayerCache cache;
    BoardGeometry geometry;
    LayerCache::SceneryKey scenery { 400, 300, 2, meadow, true };
    LayerCache::GridKey grid { true, 10, 80, 40, 1, { { 0, 0 } }, "#ffffff", meadow.accent };
    int sceneryPaints { 0 };
    int gridPaints { 0 };
};

TEST(LayerCache, RepaintsALayerOnlyWhenItsKeyChanges)
{
    struct Case {
        char const* name;
        std::function<void(Layers&)> change;
        int sceneryPaints;   // after the first frame and the changed one
        int gridPaints;
    } const cases[] = {
        { "nothing", [](Layers&) { }, 1, 1 },
        { "the theme", [](Layers& l) { l.scenery.theme = aurora; }, 2, 2 },
        { "the run hidden", [](Layers& l) { l.scenery.withRun = false; }, 2, 2 },
        { "the size", [](Layers& l) { l.scenery.width = 401; }, 2, 2 },
        { "the pixel ratio", [](Layers& l) { l.scenery.pixelRatio = 1; }, 2, 2 },
        { "a cell shown", [](Layers& l) { l.grid.shown.push_back({ 1, 0 }); }, 1, 2 },
        { "another puzzle", [](Layers& l) { l.grid.run = 2; }, 1, 2 },
        { "the display face arriving", [](Layers& l) { l.grid.faceReady = false; }, 1, 2 },
        { "the grid's corner", [](Layers& l) { l.grid.gridY = 81; }, 1, 2 },
        { "the cell size", [](Layers& l) { l.grid.cellSize = 39; }, 1, 2 },
        { "the tile face", [](Layers& l) { l.grid.face = "#fff0c0"; }, 1, 2 },
        { "the accent", [](Layers& l) { l.grid.accent = aurora.accent; }, 1, 2 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Layers layers;
        layers.frame();
        c.change(layers);
        layers.frame();
        layers.frame();   // and not again once painted for the change
        EXPECT_EQ(layers.sceneryPaints, c.sceneryPaints);
        EXPECT_EQ(layers.gridPaints, c.gridPaints);
    }
}

TEST(LayerCache, MakesEachSurfaceOnceAndResizesItToTheBackingStore)
{
    Layers layers;
    layers.frame();
    EXPECT_EQ(layers.maker.calls, (std::vector<std::string> { "createSurface 800x600 #1", "createSurface 800x600 #2" }));
    layers.geometry.layoutWheel(500, 300, 2);
    layers.scenery.width = 500;
    layers.frame();
    EXPECT_EQ(layers.maker.calls.size(), 2u);   // the same surfaces, resized
    ASSERT_EQ(layers.maker.surfaces.size(), 2u);
    EXPECT_EQ(layers.maker.surfaces[0]->calls.front(), "setTransform 2 0 0 2 0 0");
    EXPECT_EQ(layers.maker.surfaces[0]->count("resize 1000x600"), 1u);
    EXPECT_EQ(layers.maker.surfaces[1]->count("resize 1000x600"), 1u);
}

TEST(LayerCache, PaintsTheGridOverTheSceneryPixelForPixel)
{
    Layers layers;
    layers.frame();
    EXPECT_EQ(layers.maker.surfaces[1]->calls, (std::vector<std::string> { "drawImage #1 0 0", "setTransform 2 0 0 2 0 0" }));
}

}
}
