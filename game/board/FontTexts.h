// FontTexts: the board's font shorthand for each pixel size ("700 30px Fredoka, sans-serif"), made
// once per size so that frames set fonts without building strings.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

class FontTexts {
public:
    // Asked of the platform: whether the display face itself is in use (the shorthand names a fallback).
    static constexpr std::string_view displayFace = "700 30px Fredoka";
    static constexpr int largest = 400;

    // Sizes are held to 1 .. largest; a view valid as long as this object.
    std::string_view text(int pixels)
    {
        std::size_t size = static_cast<std::size_t>(std::clamp(pixels, 1, largest));
        if (m_texts.size() <= size)
            m_texts.resize(size + 1);
        if (m_texts[size].empty())
            m_texts[size] = "700 " + std::to_string(size) + "px Fredoka, sans-serif";
        return m_texts[size];
    }

private:
    std::vector<std::string> m_texts;
};

}
