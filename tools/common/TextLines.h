// Line by line through a text, for the build-time tools that read line-based formats.
#pragma once

#include <string_view>

namespace lexorb::tools {

// Calls `each` with every line of `text`, without its line feed; a last line with none counts too.
template<typename Each>
void forEachLine(std::string_view text, Each const& each)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        each(text.substr(start, end - start));
        start = end + 1;
    }
}

}
