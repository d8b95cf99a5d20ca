#include "meta/json/JsonWriter.h"

#include <algorithm>

namespace lexorb {

void JsonWriter::string(std::string_view value)
{
    static constexpr char hex[] = "0123456789abcdef";
    text += '"';
    for (char c : value) {
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\b': text += "\\b"; break;
        case '\f': text += "\\f"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                text += "\\u00";
                text += hex[(c >> 4) & 0xf];
                text += hex[c & 0xf];
            } else {
                text += c;   // UTF-8 passes as it is; every text here came through the parser
            }
        }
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
