#include "platform/web/WebElementCanvases.h"

#include <emscripten/emscripten.h>
#include <string>

extern "C" {
int lexorb_canvasElement(char const* id, int width, int height);
void lexorb_canvasKeep(char const* id, char const* key);
int lexorb_canvasReuse(char const* id, char const* key);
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

void WebElementCanvases::keep(std::string_view id, std::string_view key)
{
    lexorb_canvasKeep(std::string(id).c_str(), std::string(key).c_str());
}

bool WebElementCanvases::reuse(std::string_view id, std::string_view key)
{
    return lexorb_canvasReuse(std::string(id).c_str(), std::string(key).c_str()) != 0;
}

double WebElementCanvases::devicePixelRatio() const
{
    return emscripten_get_device_pixel_ratio();
}

}
