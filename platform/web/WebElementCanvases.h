// WebElementCanvases: the page's canvas elements in the UI's markup, drawn through canvas.js like the
// board (one reserved context entry, taken over by each call).
#pragma once

#include "platform/ElementCanvases.h"
#include "platform/web/CanvasContext.h"

#include <optional>

namespace lexorb::web {

class WebElementCanvases final : public ElementCanvases {
public:
    DrawingContext* canvas(std::string_view id, int width, int height) override;
    void keep(std::string_view id, std::string_view key) override;
    bool reuse(std::string_view id, std::string_view key) override;
    DrawingContext* spareCanvas(std::string_view key, int width, int height, int copies) override;
    double devicePixelRatio() const override;

private:
    std::optional<CanvasContext> m_context;
};

}
