// Case folding of the game's texts. Words, wheel letters and key names are plain ASCII: only A to Z
// and a to z change, every other byte (UTF-8 included) passes through untouched.
#pragma once

#include <string>
#include <string_view>

namespace lexorb {

constexpr char lowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lowerCased(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lowerLetter(c);
    return out;
}

inline std::string upperCased(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = upperLetter(c);
    return out;
}

}
