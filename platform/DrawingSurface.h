// DrawingSurface: an off-screen picture with a drawing context of its own (an off-screen canvas).
// Made by DrawingContext::createSurface and copied onto a context with DrawingContext::drawImage.
#pragma once

#include "platform/DrawingContext.h"

namespace lexorb {

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // In device pixels; at least 1 each.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Sets the size (sizes below 1 become 1), makes every pixel transparent and puts the context back
    // in its starting state — also when the size does not change, as setting a canvas's size does.
    virtual void resize(int width, int height) = 0;
    // Lives as long as the surface.
    virtual DrawingContext& context() = 0;
};

}
