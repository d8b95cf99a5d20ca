// RecordingElementCanvases: the canvas elements of a RecordingUiSurface's tree, each drawn into a
// RecordingDrawingContext of its own, with the backing sizes it was given.
#pragma once

#include "platform/ElementCanvases.h"
#include "tests/support/RecordingDrawingContext.h"
#include "tests/support/RecordingUiSurface.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace lexorb::testing {

class RecordingElementCanvases final : public ElementCanvases {
public:
    explicit RecordingElementCanvases(RecordingUiSurface& surface) : m_surface(surface) { }

    DrawingContext* canvas(std::string_view id, int width, int height) override
    {
        Node* node = m_surface.byId(id);
        if (!node || node->tag != "canvas")
            return nullptr;
        Painted& painted = drawn[std::string(id)];
        ++painted.times;
        painted.size = { width, height };
        painted.context = std::make_unique<RecordingDrawingContext>();
        return painted.context.get();
    }
    double devicePixelRatio() const override { return ratio; }

    struct Painted {
        int times { 0 };
        std::pair<int, int> size;
        std::unique_ptr<RecordingDrawingContext> context;
    };
    std::map<std::string, Painted> drawn;
    double ratio { 1 };

private:
    RecordingUiSurface& m_surface;
};

}
