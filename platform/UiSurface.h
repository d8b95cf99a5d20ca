// UiSurface: the retained elements that lie over the board (HUD, toasts, screens, splash). The game
// builds their markup, names elements by id, and hears presses through one delegated handler a layer.
#pragma once

#include "platform/GameWindow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

// A press on a layer, reported for the nearest element at or above the pressed point that carries
// an action (`data-action`, with its argument in `data-arg`).
struct UiPress {
    std::string action;
    std::string argument;   // empty when the element has none
    bool disabled { false };   // the element is marked aria-disabled
    // 1 for a single click, 2 and more for the later clicks of a fast series (a double click);
    // 0 when a key activated the element.
    int clickCount { 1 };

    bool operator==(UiPress const&) const = default;
};

enum class ClassState { Off, On };

class UiSurface {
public:
    using PressHandler = std::function<void(UiPress const&)>;

    virtual ~UiSurface() = default;

    // Replaces the children of element `id` with `html`. The markup is taken as it stands: callers
    // escape every text that comes from data. Nothing happens when no element has the id.
    virtual void setHtml(std::string_view id, std::string_view html) = 0;
    // Brings the children of element `id` to `html` with as few changes as it takes, for markup built
    // again from new state: what stays keeps what the page holds for it (the focus, a field's typed
    // text, a painted canvas's picture, a scroll position). Elements are matched in order by tag and
    // id. When the focused element goes, the focus moves to element `focusIfLost`.
    virtual void patchHtml(std::string_view id, std::string_view html, std::string_view focusIfLost) = 0;
    // Adds `html` after the last child of element `id`.
    virtual void appendHtml(std::string_view id, std::string_view html) = 0;
    // Takes element `id` out of the page; unknown ids are ignored.
    virtual void remove(std::string_view id) = 0;
    // Replaces the children of element `id` with one plain text (never read as markup).
    virtual void setText(std::string_view id, std::string_view text) = 0;
    virtual void setClass(std::string_view id, std::string_view className, ClassState) = 0;
    // Sets the style sheet's custom property `name` ("--fill") on element `id`; other names are refused.
    virtual void setVariable(std::string_view id, std::string_view name, std::string_view value) = 0;
    // Where element `id` lies, in the window's layout pixels; none when no element has the id.
    virtual std::optional<Rect> rect(std::string_view id) const = 0;
    // The text of element `id` and all it holds, as it reads on screen without markup; none when no
    // element has the id.
    virtual std::optional<std::string> text(std::string_view id) const = 0;
    virtual void scrollToTop(std::string_view id) = 0;
    // Moves the keyboard focus to element `id` without scrolling to it.
    virtual void focus(std::string_view id) = 0;
    // Makes element `id` modal for the keyboard: Tab and Shift+Tab cycle through its controls and
    // never reach what lies behind it. Remembers where the focus was; a second call while trapped
    // keeps that first place.
    virtual void trapFocus(std::string_view id) = 0;
    // Ends the trap of element `id` and gives the focus back to where it was when the trap began
    // (when that control is still there); nothing when `id` holds no trap.
    virtual void releaseFocus(std::string_view id) = 0;
    // Whether the keyboard focus lies on an element inside element `id` (not on `id` itself).
    virtual bool focusInside(std::string_view id) const = 0;
    // While held, the system's back gesture (a browser's history back) stays in the game and comes
    // to it as the key "Escape", which means the same: one step back. The hold ends with that step;
    // the game holds again as long as it still has a step back to take.
    virtual void holdBack(bool held) = 0;
    // A whole number as the user's locale writes it, grouped by thousands ("12,345").
    virtual std::string formatCount(std::int64_t) const = 0;
    // One handler for every press inside element `layerId`; a later call replaces it. Keys typed into
    // a text field of the layer stay there and never reach the game; Enter in a field that carries
    // `data-enter` comes as a press of that action (click count 0).
    virtual void onPress(std::string_view layerId, PressHandler) = 0;
    // The text in the field `id`; empty when there is no such field.
    virtual std::string fieldValue(std::string_view id) const = 0;
    // Selects the whole text of element `id`, as a drag across it would; nothing when it is missing.
    virtual void selectText(std::string_view id) = 0;
};

}
