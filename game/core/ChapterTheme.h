// ChapterTheme: the name and colours a chapter's levels are shown with. Owned texts, because looks
// the player equips replace the colours with ones that arrive at run time.
#pragma once

#include <array>
#include <string>

namespace lexorb {

struct ChapterTheme {
    std::string name;
    std::array<std::string, 2> sky;   // top colour, lower colour of the sky gradient
    std::string hill;
    std::string accent;               // tile letters, swipe line, selected wheel letters

    bool operator==(ChapterTheme const&) const = default;
};

}
