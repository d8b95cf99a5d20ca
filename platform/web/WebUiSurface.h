// WebUiSurface: the UiSurface of the page, over the DOM calls of ui.js. Presses come back through
// lexorb_uiPressed with this object's address, which ui.js holds and returns untouched.
//
// [X] markup, text, classes, custom properties  [X] rectangles, scrolling, focus, focus traps
// [X] delegated presses                          [X] locale number grouping (Intl)
// [X] text fields (value, Enter, keys kept)       [X] text selection
#pragma once

#include "platform/UiSurface.h"

#include <map>
#include <string>

namespace lexorb::web {

class WebUiSurface final : public UiSurface {
public:
    void setHtml(std::string_view id, std::string_view html) override;
    void patchHtml(std::string_view id, std::string_view html, std::string_view focusIfLost) override;
    void appendHtml(std::string_view id, std::string_view html) override;
    void remove(std::string_view id) override;
    void setText(std::string_view id, std::string_view text) override;
    void setClass(std::string_view id, std::string_view className, ClassState) override;
    void setVariable(std::string_view id, std::string_view name, std::string_view value) override;
    std::optional<Rect> rect(std::string_view id) const override;
    std::optional<std::string> text(std::string_view id) const override;
    void scrollToTop(std::string_view id) override;
    void focus(std::string_view id) override;
    void trapFocus(std::string_view id) override;
    void releaseFocus(std::string_view id) override;
    bool focusInside(std::string_view id) const override;
    void holdBack(bool held) override;
    std::string formatCount(std::int64_t) const override;
    void onPress(std::string_view layerId, PressHandler) override;
    std::string fieldValue(std::string_view id) const override;
    void selectText(std::string_view id) override;

    // From the browser: a press on the layer registered as `layer`.
    void pressed(int layer, UiPress const&);

private:
    // The page listens once a layer; a later onPress for the same layer only swaps the handler.
    std::map<std::string, int, std::less<>> m_layers;
    std::map<int, PressHandler> m_handlers;
};

}
