// Whole numbers read from texts that must be nothing else: the whole text, in plain decimal, or none.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace lexorb {

inline std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}
