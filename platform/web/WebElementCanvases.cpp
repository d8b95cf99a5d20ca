#include "platform/web/WebElementCanvases.h"

#include <emscripten/emscripten.h>
#include <string>

extern "C" {
int lexorb_canvasElement(char const* id, int width, int height);
}

namespace lexorb::web {

DrawingContext* WebElementCanvases::canvas(std::string_view id, int width, int height)
{
    int slot = lexorb_canvasElement(std::string(id).c_str(), width, height);
    if (slot == 0)
        return nullptr;
    m_context.emplace(slot);
    return &*m_context;
}

double WebElementCanvases::devicePixelRatio() const
{
    return emscripten_get_device_pixel_ratio();
}

}
