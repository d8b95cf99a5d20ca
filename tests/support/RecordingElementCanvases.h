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
    // A kept canvas is marked by its key in the recorded tree, and so is the element a kept one is
    // put back in place of: a key's canvases not marked in the tree are out of the page and can be
    // put back. Tests that look at each picture's drawing leave `reuseKept` off and see every picture
    // painted.
    void keep(std::string_view id, std::string_view key) override
    {
        if (Node* node = m_surface.byId(id)) {
            node->attributes.emplace_back(keyAttribute, std::string(key));
            ++kept[std::string(key)];
        }
    }
    bool reuse(std::string_view id, std::string_view key) override
    {
        Node* node = m_surface.byId(id);
        auto keptCount = kept.find(std::string(key));
        if (!reuseKept || !node || keptCount == kept.end())
            return false;
        auto inPage = m_surface.root().all([key](Node const& other) { return other.attribute(keyAttribute) == key; });
        if (static_cast<int>(inPage.size()) >= keptCount->second)
            return false;
        node->attributes.emplace_back(keyAttribute, std::string(key));
        ++reused;
        return true;
    }
    // A spare canvas counts as kept under its key and out of the page, so `reuse` puts it in place.
    DrawingContext* spareCanvas(std::string_view key, int width, int height, int copies) override
    {
        if (kept[std::string(key)] >= copies)
            return nullptr;
        ++kept[std::string(key)];
        Painted& painted = spares[std::string(key)];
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
    std::map<std::string, Painted> spares;   // by key; `times` counts its copies
    double ratio { 1 };
    bool reuseKept { false };
    std::map<std::string, int> kept;   // canvases kept per key
    int reused { 0 };

private:
    static constexpr char keyAttribute[] = "data-kept-picture";
    RecordingUiSurface& m_surface;
};

}
