#include "meta/json/JsonWriter.h"

#include <algorithm>

namespace lexorb {

void JsonWriter::string(std::string_view value)
{
    static constexpr char hex[] = "0123456789abcdef";
    auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    text += '"';
    // Whole runs that need no escape go in at once: ids, keys and dates are nothing else.
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t runEnd = at;
        while (runEnd < value.size() && plain(value[runEnd]))
            ++runEnd;
        text.append(value.data() + at, runEnd - at);   // UTF-8 passes as it is; every text here came through the parser
        if (runEnd == value.size())
            break;
        char c = value[runEnd];
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\b': text += "\\b"; break;
        case '\f': text += "\\f"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            text += "\\u00";
            text += hex[(c >> 4) & 0xf];
            text += hex[c & 0xf];
        }
        at = runEnd + 1;
    }
    text += '"';
}

void JsonWriter::unknown(OrderedJson const& object, std::initializer_list<std::string_view> known)
{
    if (!object.is_object())
        return;
    for (auto const& entry : object.items()) {
        if (std::find(known.begin(), known.end(), entry.key()) != known.end())
            continue;   // only code could put a known name here; the known field wins
        key(entry.key());
        text += jsonText(entry.value());
    }
}

}
