// Markup: builds the HTML of screens and the HUD. Every text and attribute value passes through the
// escaper, so names and messages from data can never become markup; only raw() takes markup as is.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lexorb {

// `&`, `<`, `>`, `"` and `'` as character references; safe in text and in quoted attribute values.
std::string escapeHtml(std::string_view);

// An attribute with an empty name is left out, so optional ones can stand in a fixed list.
struct Attribute {
    std::string_view name;
    std::string_view value;
};

class Markup {
public:
    // Opens an element; attribute values are escaped.
    Markup& open(std::string_view tag, std::initializer_list<Attribute> attributes = {});
    Markup& close(std::string_view tag);
    // An element holding one escaped text.
    Markup& element(std::string_view tag, std::initializer_list<Attribute> attributes, std::string_view text);
    // An element with no children (`<i class="tick"></i>`); void tags such as img are written alone.
    Markup& empty(std::string_view tag, std::initializer_list<Attribute> attributes = {});
    Markup& text(std::string_view);
    // Markup made by trusted code of ours (another Markup, the meta layer's bar).
    Markup& raw(std::string_view);

    std::string const& html() const { return m_html; }
    std::string take() { return std::move(m_html); }

private:
    void writeOpening(std::string_view tag, std::initializer_list<Attribute> attributes);

    std::string m_html;
};

}
