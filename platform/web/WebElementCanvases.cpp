/*
 * Asks the page for a numbered canvas context and wraps it for drawing. The views are copied into
 * strings first because a string_view need not end in a zero, which the C functions expect.
 */
#include "platform/web/WebElementCanvases.h"

#include <emscripten/emscripten.h>
#include <string>

extern "C" {
int lexorb_canvasElement(char const* id, int width, int height);
void lexorb_canvasKeep(char const* id, char const* key);
int lexorb_canvasReuse(char const* id, char const* key);
int lexorb_canvasSpare(char const* key, int width, int height, int copies);
}

namespace lexorb::web {

DrawingContext* WebElementCanvases::canvas(std::string_view id, int width, int height)
{
    int slot = lexorb_canvasElement(std::string(id).c_str(), width, height);
    // Zero means no canvas was obtained; the context of the previous call then stays in place.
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

DrawingContext* WebElementCanvases::spareCanvas(std::string_view key, int width, int height, int copies)
{
    int slot = lexorb_canvasSpare(std::string(key).c_str(), width, height, copies);
    if (slot == 0)
        return nullptr;
    // Replaces the same context that canvas() hands out, so drawing through an earlier pointer
    // must be finished before this call.
    m_context.emplace(slot);
    return &*m_context;
}

double WebElementCanvases::devicePixelRatio() const
{
    return emscripten_get_device_pixel_ratio();
}

}
