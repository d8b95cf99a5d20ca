// DrawingContext: an immediate-mode 2D drawing surface (the page's canvas). The board draws through
// it; tests record what it was asked to do.
#pragma once

namespace lexorb {

class DrawingContext {
public:
    virtual ~DrawingContext() = default;
    // Replaces the current transform: x' = a·x + c·y + e, y' = b·x + d·y + f.
    virtual void setTransform(double a, double b, double c, double d, double e, double f) = 0;
};

}
