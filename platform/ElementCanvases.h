// ElementCanvases: drawing into canvas elements that the retained UI's markup placed (the pictures of
// the meta panel), named by their element id like every other element of the UiSurface.
#pragma once

#include "platform/DrawingContext.h"

#include <string_view>

namespace lexorb {

class ElementCanvases {
public:
    virtual ~ElementCanvases() = default;
    // Sizes the backing store of canvas element `id` to width × height device pixels (its layout
    // size stays as the style sheet has it) and returns a context for it, its transform the identity;
    // null when no canvas element has the id. The context is valid until the next call.
    virtual DrawingContext* canvas(std::string_view id, int width, int height) = 0;
    // The display's device-pixel ratio; 0 where the platform reports none.
    virtual double devicePixelRatio() const = 0;
};

}
