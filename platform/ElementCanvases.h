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

    // Markup that is built again makes new canvas elements, which would all be painted again. A
    // painted canvas can instead be kept under a key that names its picture, and put back in place
    // of a new element that shows the same picture, with that element's id and attributes.
    // `reuse` is false when nothing is kept under the key, or the kept canvas is in the page already.
    virtual void keep(std::string_view id, std::string_view key) = 0;
    virtual bool reuse(std::string_view id, std::string_view key) = 0;
    // A canvas of no element yet, kept under `key` at once: a picture painted ahead of the markup
    // that will show it, which `reuse` then puts in place. A page may show one picture `copies`
    // times; null when that many canvases are kept under the key already. The context is valid
    // until the next call.
    virtual DrawingContext* spareCanvas(std::string_view key, int width, int height, int copies) = 0;

    // The display's device-pixel ratio; 0 where the platform reports none.
    virtual double devicePixelRatio() const = 0;
};

}
