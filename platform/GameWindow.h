// GameWindow: the window (or page) the game draws into, as far as the game needs to know it.
#pragma once

#include <string>

namespace lexorb {

struct Size {
    double width { 0 };
    double height { 0 };
    bool operator==(Size const&) const = default;
};

struct Point {
    double x { 0 };
    double y { 0 };
    bool operator==(Point const&) const = default;
};

struct Rect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };

    Point centre() const { return { x + width / 2, y + height / 2 }; }
    // Whether the two share some area; rectangles that only touch do not.
    bool meets(Rect const& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
    // The same rectangle grown by `by` on every side.
    Rect grown(double by) const { return { x - by, y - by, width + 2 * by, height + 2 * by }; }
    bool operator==(Rect const&) const = default;
};

class GameWindow {
public:
    virtual ~GameWindow() = default;
    // The inner size in logical units.
    virtual Size innerSize() const = 0;
    // The display's device-pixel ratio; 0 where the platform reports none.
    virtual double devicePixelRatio() const = 0;
    // Sizes the drawing surface's backing store, in device pixels.
    virtual void setBackingStoreSize(int width, int height) = 0;
    // Routes a pointer's later moves and its release to the surface even outside it.
    virtual void capturePointer(int pointerId) = 0;
    // The query part of the page's address ("?debug=1"); empty where there is none.
    virtual std::string pageQuery() const = 0;
};

}
