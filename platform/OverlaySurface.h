// OverlaySurface: a transparent drawing surface over the whole window, above the board, the HUD, the
// screens and the game's toasts, where the ambient effect drifts. It never takes pointer input: every
// press goes to what lies beneath. Its pixels are layout pixels, one per logical unit, whatever the
// display's pixel ratio, so that a few dozen small sprites stay cheap on any screen.
#pragma once

#include "platform/DrawingContext.h"

namespace lexorb {

class OverlaySurface {
public:
    virtual ~OverlaySurface() = default;

    // Whether the surface is on the screen at all; a hidden surface costs the compositor nothing.
    // It starts hidden.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Sets the size in layout pixels (sizes below 1 become 1), makes every pixel transparent and puts
    // the context back in its starting state, also when the size does not change.
    virtual void resize(int width, int height) = 0;
    // Lives as long as the surface; its identity transform maps one user unit to one layout pixel.
    virtual DrawingContext& context() = 0;
};

}
