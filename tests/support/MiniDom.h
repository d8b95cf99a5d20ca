// MiniDom: a strict little element tree for the markup the game writes, so tests read screens as a
// browser would — texts with their character references decoded, classes, attributes — and catch
// markup that a browser would silently repair (unclosed or crossed tags, unquoted attributes).
#pragma once

#include "base/Result.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorb::testing {

// Turns markup into a tree of nodes that a test can question and change. parseHtml walks the text
// once and stops with an Error at the first breach, so a caller gets either the whole tree or no
// tree. One type serves both texts and elements. Each node owns its children and points back at
// its parent without owning it, so the raw pointers handed out by all() and first() hold only
// while that node stays alive. Parsed top-level nodes have no parent until adopt() hangs them
// under one.
struct Node {
    std::string tag;    // empty for a text node
    std::string text;   // a text node's decoded text
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<Node>> children;
    Node* parent { nullptr };
    std::map<std::string, std::string> variables;   // custom properties set through the surface

    bool isText() const { return tag.empty(); }

    // Tells a missing attribute (nullopt) from one written with an empty value, such as alt="". If
    // a name occurs twice, the first one counts.
    std::optional<std::string> attribute(std::string_view name) const
    {
        for (auto const& [key, value] : attributes)
            if (key == name)
                return value;
        return std::nullopt;
    }
    std::string id() const { return attribute("id").value_or(""); }

    std::vector<std::string> classes() const
    {
        std::vector<std::string> out;
        std::string all = attribute("class").value_or("");
        std::size_t at = 0;
        while (at < all.size()) {
            std::size_t end = all.find(' ', at);
            if (end == std::string::npos)
                end = all.size();
            // Two spaces in a row give an empty piece, which is dropped: "a  b" yields a and b.
            if (end > at)
                out.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    // Compares whole class names, so "btn" does not match an element whose only class is
    // "btn-big".
    bool hasClass(std::string_view name) const
    {
        for (auto const& one : classes())
            if (one == name)
                return true;
        return false;
    }
    void setClass(std::string const& name, bool on)
    {
        std::vector<std::string> list = classes();
        // The name is taken out before it is added again, so switching a class on twice keeps it
        // once. It moves to the end: "a b" with a switched on becomes "b a".
        std::erase(list, name);
        if (on)
            list.push_back(name);
        std::string joined;
        for (auto const& one : list)
            joined += (joined.empty() ? "" : " ") + one;
        for (auto& [key, value] : attributes)
            if (key == "class") {
                value = joined;
                return;
            }
        attributes.emplace_back("class", joined);
    }

    // Joins the texts below this node in document order with nothing between them, so two
    // paragraphs "a" and "b" read as "ab".
    std::string textContent() const
    {
        if (isText())
            return text;
        std::string out;
        for (auto const& child : children)
            out += child->textContent();
        return out;
    }

    // Every element at or below this one, in document order, that `match` accepts.
    void collect(std::function<bool(Node const&)> const& match, std::vector<Node*>& out)
    {
        if (!isText() && match(*this))
            out.push_back(this);
        for (auto& child : children)
            child->collect(match, out);
    }
    std::vector<Node*> all(std::function<bool(Node const&)> const& match)
    {
        std::vector<Node*> out;
        collect(match, out);
        return out;
    }
    // Null when nothing matches. The whole subtree is searched even after a hit, so `match` runs
    // on each element in it.
    Node* first(std::function<bool(Node const&)> const& match)
    {
        auto found = all(match);
        return found.empty() ? nullptr : found.front();
    }

    // Appends after the children already here; a caller that wants to replace the content has to
    // clear `children` first.
    void adopt(std::vector<std::unique_ptr<Node>> nodes)
    {
        for (auto& node : nodes) {
            node->parent = this;
            children.push_back(std::move(node));
        }
    }
};

using Nodes = std::vector<std::unique_ptr<Node>>;

namespace detail {

// These elements take no closing tag, so the parser must not step into them; what follows becomes
// their sibling.
inline bool isVoid(std::string_view tag) { return tag == "img" || tag == "br" || tag == "input"; }

inline Result<std::string> decode(std::string_view text)
{
    static std::map<std::string, std::string, std::less<>> const references {
        { "amp", "&" }, { "lt", "<" }, { "gt", ">" }, { "quot", "\"" }, { "#39", "'" } };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::size_t end = text.find(';', i);
        if (end == std::string::npos)
            return Error { "a bare & in " + std::string(text) };
        auto found = references.find(text.substr(i + 1, end - i - 1));
        if (found == references.end())
            return Error { "unknown reference in " + std::string(text) };
        out += found->second;
        // Skips past the reference, so its result is not decoded again: "&amp;lt;" becomes "&lt;"
        // and not "<".
        i = end;
    }
    return out;
}

}

// Reads markup as the game's Markup writes it: double-quoted attributes, every element closed.
inline Result<Nodes> parseHtml(std::string_view html)
{
    Node root;
    Node* current = &root;
    std::size_t at = 0;
    while (at < html.size()) {
        if (html[at] != '<') {
            std::size_t end = html.find('<', at);
            if (end == std::string::npos)
                end = html.size();
            if (html.substr(at, end - at).find('>') != std::string::npos)
                return Error { "a bare > in text" };
            auto text = detail::decode(html.substr(at, end - at));
            if (!text)
                return text.error();
            auto node = std::make_unique<Node>();
            node->text = text.value();
            node->parent = current;
            current->children.push_back(std::move(node));
            at = end;
            continue;
        }
        // The first > ends the tag, even inside a quoted value. A raw > in a value therefore
        // leaves its quote open and is reported as an attribute without a quoted value.
        std::size_t end = html.find('>', at);
        if (end == std::string::npos)
            return Error { "an unfinished tag" };
        std::string_view inside = html.substr(at + 1, end - at - 1);
        at = end + 1;
        if (!inside.empty() && inside.front() == '/') {
            std::string_view tag = inside.substr(1);
            // Only the innermost open element may be closed: in <b><i></b> the current node is i,
            // so </b> is an error. The root is tested by address because its tag is empty;
            // otherwise </> would match it and step up to its null parent.
            if (current == &root || current->tag != tag)
                return Error { "</" + std::string(tag) + "> closes " + (current == &root ? std::string("nothing") : "<" + current->tag + ">") };
            current = current->parent;
            continue;
        }
        auto node = std::make_unique<Node>();
        std::size_t nameEnd = inside.find(' ');
        node->tag = std::string(inside.substr(0, nameEnd));
        std::string_view rest = nameEnd == std::string::npos ? std::string_view {} : inside.substr(nameEnd + 1);
        while (!rest.empty()) {
            // For id="x" class="y" the first round finds the equals sign at 2 and the closing
            // quote at 5, stores id with x, and then drops the space before class.
            std::size_t equals = rest.find("=\"");
            std::size_t quote = equals == std::string::npos ? std::string::npos : rest.find('"', equals + 2);
            if (equals == std::string::npos || quote == std::string::npos)
                return Error { "an attribute without a quoted value in <" + std::string(inside) + ">" };
            auto value = detail::decode(rest.substr(equals + 2, quote - equals - 2));
            if (!value)
                return value.error();
            node->attributes.emplace_back(std::string(rest.substr(0, equals)), value.value());
            rest = rest.substr(quote + 1);
            if (!rest.empty()) {
                if (rest.front() != ' ')
                    return Error { "attributes run together in <" + std::string(inside) + ">" };
                rest = rest.substr(1);
            }
        }
        node->parent = current;
        // Taken before the node is moved into its parent's list. The element itself stays at the
        // same address, so this pointer remains good as the list grows.
        Node* made = node.get();
        current->children.push_back(std::move(node));
        if (!detail::isVoid(made->tag))
            current = made;
    }
    if (current != &root)
        return Error { "<" + current->tag + "> is never closed" };
    // The root is a local that ends with this call, so the top-level nodes must not keep pointing
    // at it.
    for (auto& child : root.children)
        child->parent = nullptr;
    return std::move(root.children);
}

}
