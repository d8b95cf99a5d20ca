// Reading an address that is about to reach another program; see UrlText.h.
#include "host/UrlText.h"

#include "base/HexDigit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace lexorb {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Cc, Cf, Zl, Zp and Zs of Unicode 15, as inclusive ranges in ascending order. The White_Space
// characters outside ASCII (NEL, no-break space, the em and en spaces, the ideographic space …) all
// fall in these categories.
constexpr std::array refused {
    Range { 0x0000, 0x0020 }, Range { 0x007f, 0x00a0 }, Range { 0x00ad, 0x00ad },
    Range { 0x0600, 0x0605 }, Range { 0x061c, 0x061c }, Range { 0x06dd, 0x06dd },
    Range { 0x070f, 0x070f }, Range { 0x0890, 0x0891 }, Range { 0x08e2, 0x08e2 },
    Range { 0x1680, 0x1680 }, Range { 0x180e, 0x180e }, Range { 0x2000, 0x200f },
    Range { 0x2028, 0x202f }, Range { 0x205f, 0x2064 }, Range { 0x2066, 0x206f },
    Range { 0x3000, 0x3000 }, Range { 0xfeff, 0xfeff }, Range { 0xfff9, 0xfffb },
    Range { 0x110bd, 0x110bd }, Range { 0x110cd, 0x110cd }, Range { 0x13430, 0x1343f },
    Range { 0x1bca0, 0x1bca3 }, Range { 0x1d173, 0x1d17a }, Range { 0xe0001, 0xe0001 },
    Range { 0xe0020, 0xe007f },
};

// The next code point of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF),
// advancing `at`; nothing when the bytes there are not UTF-8.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at)
{
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size())
        return std::nullopt;
    char32_t value = lead & (0x7f >> length);
    for (std::size_t index = 1; index < length; ++index) {
        unsigned char next = byte(at + index);
        if ((next & 0xc0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3f);
    }
    static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return std::nullopt;
    at += length;
    return value;
}

std::string decodedLowerCase(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (c == '%' && at + 2 < text.size() && hexDigit(text[at + 1]) >= 0 && hexDigit(text[at + 2]) >= 0) {
            c = static_cast<char>(hexDigit(text[at + 1]) * 16 + hexDigit(text[at + 2]));
            at += 2;
        }
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// Mail programs differ in what they skip inside a field name; dropping every ASCII control and space
// reads "at%09tach" as the "attach" some of them would see.
std::string withoutBlanks(std::string text)
{
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
    return text;
}

}

bool UrlText::isRefusedCharacter(char32_t c)
{
    auto range = std::lower_bound(refused.begin(), refused.end(), c, [](Range const& r, char32_t value) { return r.last < value; });
    return range != refused.end() && range->first <= c;
}

Result<Ok> UrlText::checkCharacters(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        auto c = nextCodePoint(text, at);
        if (!c)
            return Error { "not allowed to open the URL: it is not UTF-8 text" };
        if (isRefusedCharacter(*c)) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*c));
            return Error { std::string("not allowed to open the URL: it holds a space, control or format character (") + name + ")" };
        }
    }
    return Ok {};
}

bool UrlText::mailtoAsksForAttachment(std::string_view url)
{
    // Some mail programs also split fields at ";", so both separators count.
    auto query = url.find('?');
    if (query == std::string_view::npos)
        return false;
    std::string_view fields = url.substr(query + 1);
    while (!fields.empty()) {
        auto end = fields.find_first_of("&;");
        std::string_view field = fields.substr(0, end);
        std::string name = withoutBlanks(decodedLowerCase(field.substr(0, field.find('='))));
        if (name == "attach" || name == "attachment")
            return true;
        if (end == std::string_view::npos)
            break;
        fields.remove_prefix(end + 1);
    }
    return false;
}

}
