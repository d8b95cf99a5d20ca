// RecordingUiSurface: the page's layers as a MiniDom tree that the game's markup is written into,
// with every call recorded; tests read the screens from the tree and press elements as a player would.
#pragma once

#include "platform/UiSurface.h"
#include "tests/support/MiniDom.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lexorb::testing {

class RecordingUiSurface final : public UiSurface {
public:
    // The layers of the page shell, in their order there.
    static constexpr char pageShell[] =
        R"(<canvas id="board"></canvas><div id="screen" class="layer-screen hidden"></div>)"
        R"(<div id="hud" class="layer-hud hidden"></div><div id="toasts" class="layer-toasts"></div>)"
        R"(<div id="announce" class="visually-hidden"></div>)"
        R"(<div id="meaning-layer" class="meaning-layer hidden"></div>)"
        R"(<div id="splash" class="splash"><img src="./tarnel-logo.svg" alt="tarnel"></div>)"
        R"(<div id="meta-panel" class="meta-layer hidden"></div><div id="meta-toasts" class="meta-toasts"></div>)"
        R"(<div id="meta-notice" class="meta-notice hidden"></div>)";

    RecordingUiSurface()
    {
        m_root.tag = "#document";
        auto nodes = parseHtml(pageShell);
        // The shell is a fixed string, so its parse result is unwrapped with no failure branch,
        // unlike the markup that callers pass in.
        m_root.adopt(std::move(nodes).value());
    }

    void setHtml(std::string_view id, std::string_view html) override
    {
        log("setHtml", id);
        replaceChildren(id, html);
    }
    // The tree is built anew, as setHtml does: what a real page keeps across a patch (focus, typed
    // text, painted pictures) is not modelled here.
    void patchHtml(std::string_view id, std::string_view html, std::string_view focusIfLost) override
    {
        log("patchHtml", id, focusIfLost);
        replaceChildren(id, html);
    }
    void appendHtml(std::string_view id, std::string_view html) override
    {
        log("appendHtml", id);
        Node* node = byId(id);
        auto nodes = parseHtml(html);
        if (!nodes) {
            ADD_FAILURE() << "bad markup for #" << id << ": " << nodes.error().message << "\n" << html;
            return;
        }
        if (node)
            node->adopt(std::move(nodes).value());
    }
    void remove(std::string_view id) override
    {
        log("remove", id);
        Node* node = byId(id);
        if (!node || !node->parent)
            return;
        std::erase_if(node->parent->children, [node](auto const& child) { return child.get() == node; });
    }
    void setText(std::string_view id, std::string_view text) override
    {
        log("setText", id, text);
        if (Node* node = byId(id)) {
            node->children.clear();
            auto child = std::make_unique<Node>();
            child->text = std::string(text);
            child->parent = node;
            node->children.push_back(std::move(child));
        }
    }
    void setClass(std::string_view id, std::string_view className, ClassState state) override
    {
        log("setClass", id, std::string(className) + (state == ClassState::On ? " on" : " off"));
        if (Node* node = byId(id))
            node->setClass(std::string(className), state == ClassState::On);
    }
    void setVariable(std::string_view id, std::string_view name, std::string_view value) override
    {
        log("setVariable", id, std::string(name) + " " + std::string(value));
        EXPECT_EQ(name.substr(0, 2), "--") << "only custom properties may be set";
        if (Node* node = byId(id))
            node->variables[std::string(name)] = std::string(value);
    }
    std::optional<Rect> rect(std::string_view id) const override
    {
        auto found = rects.find(std::string(id));
        if (found != rects.end())
            return found->second;
        return const_cast<RecordingUiSurface*>(this)->byId(id) ? std::optional<Rect> { Rect {} } : std::nullopt;
    }
    std::optional<std::string> text(std::string_view id) const override
    {
        Node* node = const_cast<RecordingUiSurface*>(this)->byId(id);
        return node ? std::optional<std::string> { node->textContent() } : std::nullopt;
    }
    void scrollToTop(std::string_view id) override { log("scrollToTop", id); }
    void focus(std::string_view id) override
    {
        log("focus", id);
        focused = std::string(id);
    }
    void trapFocus(std::string_view id) override
    {
        log("trapFocus", id);
        trapped.insert(std::string(id));
    }
    void releaseFocus(std::string_view id) override
    {
        log("releaseFocus", id);
        trapped.erase(std::string(id));
    }
    bool focusInside(std::string_view id) const override
    {
        auto* self = const_cast<RecordingUiSurface*>(this);
        Node* outer = self->byId(id);
        Node* at = focused.empty() ? nullptr : self->byId(focused);
        if (!outer || !at || at == outer)
            return false;
        for (; at; at = at->parent)
            if (at == outer)
                return true;
        return false;
    }
    void holdBack(bool held) override
    {
        if (held != backHeld)
            log("holdBack", held ? "on" : "off");
        backHeld = held;
    }
    std::string formatCount(std::int64_t value) const override
    {
        std::string digits = std::to_string(value < 0 ? -value : value);
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), ",");
        return (value < 0 ? "-" : "") + digits;
    }
    void onPress(std::string_view layerId, PressHandler handler) override { m_handlers[std::string(layerId)] = std::move(handler); }
    std::string fieldValue(std::string_view id) const override
    {
        auto found = fields.find(std::string(id));
        return found == fields.end() ? std::string {} : found->second;
    }
    void selectText(std::string_view id) override { log("selectText", id); }

    // Types into the field `id` (which must be on the page), replacing its text.
    void type(std::string_view id, std::string text)
    {
        EXPECT_NE(byId(id), nullptr) << "no field #" << id;
        // Typed text lives beside the tree, not in it, so it outlasts a `setHtml` that rebuilds
        // the field.
        fields[std::string(id)] = std::move(text);
    }
    // Enter in the field `id`: the press of its data-enter action, as the page sends it.
    bool pressEnter(std::string_view id)
    {
        Node* field = byId(id);
        if (!field || !field->attribute("data-enter"))
            return false;
        for (Node* at = field; at; at = at->parent) {
            auto handler = m_handlers.find(at->id());
            // Elements without an id are passed over, even if a handler were stored under the
            // empty id.
            if (!at->id().empty() && handler != m_handlers.end()) {
                // The press carries the action of the field itself, with an empty argument, not
                // disabled and with a click count of 0.
                handler->second(UiPress { *field->attribute("data-enter"), "", false, 0 });
                return true;
            }
        }
        return false;
    }

    Node& root() { return m_root; }
    Node* byId(std::string_view id)
    {
        // The pointer belongs to the tree and is good only until the element or one that holds it
        // is replaced or removed. Look it up again after any call that may redraw.
        return m_root.first([id](Node const& node) { return node.id() == id; });
    }
    // The first element whose data-action (and data-arg, when given) match.
    Node* withAction(std::string_view action, std::string_view argument = {})
    {
        return m_root.first([&](Node const& node) {
            // An empty `argument` means "whatever the argument is", so it cannot be used to ask
            // for an element whose data-arg is empty.
            return node.attribute("data-action") == std::string(action)
                && (argument.empty() || node.attribute("data-arg") == std::string(argument));
        });
    }
    // Every element, inside `scope` (the whole page by default), that has the class.
    std::vector<Node*> withClass(std::string_view name, Node* scope = nullptr)
    {
        return (scope ? *scope : m_root).all([name](Node const& node) { return node.hasClass(name); });
    }
    std::string textOf(std::string_view id)
    {
        Node* node = byId(id);
        return node ? node->textContent() : "";
    }
    bool hidden(std::string_view id)
    {
        Node* node = byId(id);
        // An absent element counts as hidden. Only the element's own class is looked at, so one
        // inside a hidden layer is reported as not hidden.
        return !node || node->hasClass("hidden");
    }

    // Presses the element as a click would: the layer that holds it hears the nearest element at or
    // above it that has an action. False when nothing listening was reached.
    bool press(Node* node, int clickCount = 1)
    {
        if (!node) {
            ADD_FAILURE() << "pressed nothing";
            return false;
        }
        Node* actionNode = nullptr;
        for (Node* at = node; at; at = at->parent) {
            // Only the nearest action is kept. For a span in a button with an action, inside
            // #screen, the climb takes the button's action and goes on to #screen for the handler.
            if (!actionNode && at->attribute("data-action"))
                actionNode = at;
            auto handler = m_handlers.find(at->id());
            if (at->id().empty() || handler == m_handlers.end())
                continue;
            // Checked before the action, so a press in a hidden layer fails the test even where
            // there was nothing to press.
            if (at->hasClass("hidden")) {
                ADD_FAILURE() << "pressed inside the hidden layer #" << at->id();
                return false;
            }
            // The nearest listening layer ends the search: without an action by then, layers
            // further out are not asked.
            if (!actionNode)
                return false;
            // A press on an element with aria-disabled "true" is still delivered, with the flag
            // set; what to do with it is up to the handler.
            handler->second(UiPress { actionNode->attribute("data-action").value_or(""), actionNode->attribute("data-arg").value_or(""),
                actionNode->attribute("aria-disabled") == std::string("true"), clickCount });
            return true;
        }
        return false;
    }
    bool pressAction(std::string_view action, std::string_view argument = {}, int clickCount = 1)
    {
        Node* node = withAction(action, argument);
        EXPECT_NE(node, nullptr) << "no element with action " << action << " " << argument;
        // A missing element has already failed the test above, so it is not handed to `press`,
        // which would report a second failure.
        return node && press(node, clickCount);
    }

    // "setText hud-coins 120", "setClass hud hidden on", …
    std::vector<std::string> calls;
    std::map<std::string, Rect> rects;
    std::set<std::string> trapped;   // elements whose focus trap is on
    std::string focused;   // the id of the element that last took the focus
    bool backHeld { false };   // the back gesture stays in the game
    std::map<std::string, std::string> fields;   // what was typed into each text field

private:
    void replaceChildren(std::string_view id, std::string_view html)
    {
        Node* node = byId(id);
        if (!node)
            return;
        // The old children go before the new markup is parsed, so bad markup leaves the element
        // empty. For an absent id the return above comes first, and the markup is not parsed at
        // all.
        node->children.clear();
        auto nodes = parseHtml(html);
        if (!nodes) {
            ADD_FAILURE() << "bad markup for #" << id << ": " << nodes.error().message << "\n" << html;
            return;
        }
        node->adopt(std::move(nodes).value());
    }
    void log(std::string_view what, std::string_view id, std::string_view detail = {})
    {
        // The detail brings its own space, so a call without one ends at the id, as in "focus
        // meaning-close". Tests compare these lines as whole strings.
        calls.push_back(std::string(what) + " " + std::string(id) + (detail.empty() ? "" : " " + std::string(detail)));
    }

    Node m_root;
    std::map<std::string, PressHandler> m_handlers;
};

}
