// Small checks that the server's readers of outside JSON share: bounded parsing, whole numbers in a
// range, and the character patterns of ids and dates.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace lexorb::server {

// Parses a text into JSON, or none when it does not parse, holds a NUL byte or nests deeper than
// `maxDepth`. Never throws. The depth is checked before parsing because walking a deep value (copy, compare, free) is
// recursive, and an outside text must not decide how deep the server's stack goes.
std::optional<nlohmann::json> parseBoundedJson(std::string_view text, int maxDepth = 16);

// An integer token within [lowest, highest]. Floats (even 5.0), strings and booleans are refused:
// the page writes every count as an integer.
std::optional<std::int64_t> wholeNumberIn(nlohmann::json const& value, std::int64_t lowest, std::int64_t highest);

// `length` characters, each from the alphabet.
bool isWordOf(std::string_view text, std::string_view alphabet, std::size_t length);

// Lower-case letters, digits and hyphens, 1 to `maxLength` characters, not starting with a hyphen:
// the shape of game, item and season ids.
bool isLowerId(std::string_view text, std::size_t maxLength);

// A calendar date written YYYY-MM-DD with a month 01..12 and a day 01..31.
bool isDayKey(std::string_view text);

}
