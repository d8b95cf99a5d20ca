/*
 * Appends HTML to one growing string, in the order of the calls. Texts and attribute values go
 * through appendEscaped, which writes straight into the output; tag names, attribute names and
 * raw() markup are copied as they are. Nothing records which elements are open, so each open()
 * needs its own close() in the right nesting.
 */
#include "common/Markup.h"

namespace lexorb {

namespace {

// Decides whether empty() writes a closing tag. A further void tag has to be added here before
// empty() can write it alone.
bool isVoidTag(std::string_view tag)
{
    return tag == "img" || tag == "br" || tag == "input";
}

void appendEscaped(std::string& out, std::string_view text)
{
    // Going byte by byte is enough for UTF-8: no byte of a multi-byte character equals one of
    // these five.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
}

}

std::string escapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

void Markup::writeOpening(std::string_view tag, std::initializer_list<Attribute> attributes)
{
    m_html += '<';
    m_html += tag;
    for (Attribute const& attribute : attributes) {
        // Only the name decides: an empty value is still written, as a pair of quotes.
        if (attribute.name.empty())
            continue;
        m_html += ' ';
        m_html += attribute.name;
        m_html += "=\"";
        appendEscaped(m_html, attribute.value);
        m_html += '"';
    }
    m_html += '>';
}

Markup& Markup::open(std::string_view tag, std::initializer_list<Attribute> attributes)
{
    writeOpening(tag, attributes);
    return *this;
}

Markup& Markup::close(std::string_view tag)
{
    m_html += "</";
    m_html += tag;
    m_html += '>';
    return *this;
}

Markup& Markup::element(std::string_view tag, std::initializer_list<Attribute> attributes, std::string_view text)
{
    writeOpening(tag, attributes);
    appendEscaped(m_html, text);
    return close(tag);
}

Markup& Markup::empty(std::string_view tag, std::initializer_list<Attribute> attributes)
{
    writeOpening(tag, attributes);
    return isVoidTag(tag) ? *this : close(tag);
}

Markup& Markup::text(std::string_view text)
{
    appendEscaped(m_html, text);
    return *this;
}

Markup& Markup::raw(std::string_view markup)
{
    m_html += markup;
    return *this;
}

}
