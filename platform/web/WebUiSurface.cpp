/*
 * Passes each UI operation, named by element id, to a C function the page's script implements,
 * copying views into terminated strings on the way out and turning returned script text into
 * std::string on the way back. Presses travel the other way: onPress gives the script this
 * object's address and a small number for the layer, and lexorb_uiPressed brings both back so that
 * pressed() can find the handler. The object therefore has to stay alive at the same address for
 * as long as presses can arrive.
 */
#include "platform/web/WebUiSurface.h"

#include "platform/web/ScriptText.h"

#include <cstdlib>
#include <emscripten/emscripten.h>

extern "C" {
void lexorb_uiSetHtml(char const* id, char const* html);
void lexorb_uiPatchHtml(char const* id, char const* html, char const* focusIfLost);
void lexorb_uiAppendHtml(char const* id, char const* html);
void lexorb_uiRemove(char const* id);
void lexorb_uiSetText(char const* id, char const* text);
void lexorb_uiSetClass(char const* id, char const* className, int on);
void lexorb_uiSetVariable(char const* id, char const* name, char const* value);
// Returns zero when there is no rectangle to report; otherwise fills four doubles, so `out` needs
// room for all four.
int lexorb_uiRect(char const* id, double* out);
char* lexorb_uiText(char const* id);
void lexorb_uiScrollToTop(char const* id);
void lexorb_uiFocus(char const* id);
void lexorb_uiTrapFocus(char const* id);
void lexorb_uiReleaseFocus(char const* id);
int lexorb_uiFocusInside(char const* id);
void lexorb_uiHoldBack(int held);
char* lexorb_uiFormatCount(double value);
// `owner` and `layer` come back unchanged as the first two arguments of lexorb_uiPressed.
void lexorb_uiListen(char const* id, void* owner, int layer);
char* lexorb_uiFieldValue(char const* id);
void lexorb_uiSelectText(char const* id);
}

namespace lexorb::web {

namespace {

// The browser calls take C strings; views are not terminated.
std::string c(std::string_view text) { return std::string(text); }

}

// The temporary strings live until the end of the full expression, so the pointers hold for this
// call only. The same goes for the other forwarding methods here.
void WebUiSurface::setHtml(std::string_view id, std::string_view html) { lexorb_uiSetHtml(c(id).c_str(), c(html).c_str()); }
void WebUiSurface::patchHtml(std::string_view id, std::string_view html, std::string_view focusIfLost)
{
    lexorb_uiPatchHtml(c(id).c_str(), c(html).c_str(), c(focusIfLost).c_str());
}
void WebUiSurface::appendHtml(std::string_view id, std::string_view html) { lexorb_uiAppendHtml(c(id).c_str(), c(html).c_str()); }
void WebUiSurface::remove(std::string_view id) { lexorb_uiRemove(c(id).c_str()); }
void WebUiSurface::setText(std::string_view id, std::string_view text) { lexorb_uiSetText(c(id).c_str(), c(text).c_str()); }

void WebUiSurface::setClass(std::string_view id, std::string_view className, ClassState state)
{
    lexorb_uiSetClass(c(id).c_str(), c(className).c_str(), state == ClassState::On);
}

void WebUiSurface::setVariable(std::string_view id, std::string_view name, std::string_view value)
{
    lexorb_uiSetVariable(c(id).c_str(), c(name).c_str(), c(value).c_str());
}

std::optional<Rect> WebUiSurface::rect(std::string_view id) const
{
    double box[4] = {};
    // A zero result leaves the box meaningless, so the caller gets nullopt rather than a rectangle
    // of zeros.
    if (!lexorb_uiRect(c(id).c_str(), box))
        return std::nullopt;
    return Rect { box[0], box[1], box[2], box[3] };
}

std::optional<std::string> WebUiSurface::text(std::string_view id) const
{
    return takeScriptText(lexorb_uiText(c(id).c_str()));
}

void WebUiSurface::scrollToTop(std::string_view id) { lexorb_uiScrollToTop(c(id).c_str()); }
void WebUiSurface::focus(std::string_view id) { lexorb_uiFocus(c(id).c_str()); }
void WebUiSurface::trapFocus(std::string_view id) { lexorb_uiTrapFocus(c(id).c_str()); }
void WebUiSurface::releaseFocus(std::string_view id) { lexorb_uiReleaseFocus(c(id).c_str()); }
bool WebUiSurface::focusInside(std::string_view id) const { return lexorb_uiFocusInside(c(id).c_str()) != 0; }
void WebUiSurface::holdBack(bool held) { lexorb_uiHoldBack(held ? 1 : 0); }

std::string WebUiSurface::formatCount(std::int64_t value) const
{
    // Counts stay far below 2^53, where a double still holds every whole number.
    auto text = takeScriptText(lexorb_uiFormatCount(static_cast<double>(value)));
    // Without text from the script the count is still shown, only ungrouped: 12345 becomes
    // "12345".
    return text ? std::move(*text) : std::to_string(value);
}

void WebUiSurface::onPress(std::string_view layerId, PressHandler handler)
{
    auto layer = m_layers.find(layerId);
    if (layer == m_layers.end()) {
        // Layers are never taken out of the map, so its size plus one is a number not yet used:
        // the first layer gets 1, the second 2.
        int index = static_cast<int>(m_layers.size()) + 1;
        layer = m_layers.emplace(std::string(layerId), index).first;
        lexorb_uiListen(c(layerId).c_str(), this, index);
    }
    // An empty handler may be stored; it silences the layer, since pressed() skips it while the
    // page goes on listening.
    m_handlers[layer->second] = std::move(handler);
}

std::string WebUiSurface::fieldValue(std::string_view id) const
{
    return takeScriptTextOrEmpty(lexorb_uiFieldValue(c(id).c_str()));
}

void WebUiSurface::selectText(std::string_view id) { lexorb_uiSelectText(c(id).c_str()); }

// A number with no handler, or with an empty one, is ignored, because calling an empty
// std::function would throw.
void WebUiSurface::pressed(int layer, UiPress const& press)
{
    auto handler = m_handlers.find(layer);
    if (handler != m_handlers.end() && handler->second)
        handler->second(press);
}

}

extern "C" {

// The surface's address comes back as ui.js was given it by lexorb_uiListen.
EMSCRIPTEN_KEEPALIVE void lexorb_uiPressed(void* owner, int layer, char const* action, char const* argument, int disabled, int clickCount)
{
    if (!owner)
        return;
    // A null action or argument is passed on as empty text, so handlers need no null check.
    static_cast<lexorb::web::WebUiSurface*>(owner)->pressed(layer, lexorb::UiPress {
        action ? action : "", argument ? argument : "", disabled != 0, clickCount });
}


}
