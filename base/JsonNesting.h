// How deep a JSON text nests, read without parsing it. Parsing, copying, comparing and dumping a JSON
// value all recurse, and the page's stack is small: texts from outside the program (the store, the
// game server, a request) are measured with this before they are parsed.
#pragma once

#include <string_view>

namespace lexorb {

// Whether the text opens more than `limit` objects or lists inside each other; brackets inside
// strings do not count.
inline bool jsonNestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;   // unbalanced text fails to parse anyway
        }
    }
    return false;
}

}
