// ChapterTheme: the name and colours a chapter's levels are shown with.
#pragma once

#include <array>
#include <string_view>

namespace lexorb {

struct ChapterTheme {
    std::string_view name;
    std::array<std::string_view, 2> sky;   // top colour, lower colour of the sky gradient
    std::string_view hill;
    std::string_view accent;               // tile letters, swipe line, selected wheel letters

    bool operator==(ChapterTheme const&) const = default;
};

}
