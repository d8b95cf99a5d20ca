#include "tools/pagepack/StyleSheet.h"

#include <algorithm>

namespace lexorb::tools {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Beside these a space means nothing.
bool isTight(char c) { return c == '{' || c == '}' || c == ';' || c == ','; }

}

std::string compactStyleSheet(std::string_view css)
{
    std::string out;
    out.reserve(css.size());
    bool spaceOwed = false;   // white space or a comment stood between the last character and the next
    std::size_t i = 0;
    while (i < css.size()) {
        char const c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 2;
            spaceOwed = true;
            continue;
        }
        if (isSpace(c)) {
            spaceOwed = true;
            ++i;
            continue;
        }
        if (spaceOwed && !out.empty() && !isTight(out.back()) && !isTight(c))
            out += ' ';
        spaceOwed = false;
        if (c == '"' || c == '\'') {
            // A string runs to its closing quote; a backslash keeps the next character in it.
            std::size_t end = i + 1;
            while (end < css.size() && css[end] != c)
                end += css[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, css.size());
            out.append(css.substr(i, end - i));
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}
