// StoredJson: reading JSON texts that come from outside the program (the store, the game server)
// without trusting them: no exceptions, no unbounded recursion, numbers only where they are whole.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace lexorb {

using OrderedJson = nlohmann::ordered_json;

// Records nest a few levels deep. Parsing, copying, comparing and dumping a JSON value all recurse,
// and the page's stack is small, so deeper texts are refused before they are parsed.
inline constexpr int deepestJsonNesting = 64;

// The text as JSON, or none when it does not parse, holds a NUL byte or nests deeper than
// deepestJsonNesting. Keys keep their order. Never throws: the page is built without exception support.
std::optional<OrderedJson> parseJsonText(std::string_view text);

// Compact JSON text. Should code ever put broken UTF-8 into a string, it is replaced rather than
// thrown over.
std::string jsonText(OrderedJson const&);

// Play never gets near 2^53; beyond it a double, and so the page's JavaScript, no longer counts in
// ones. A bigger "whole number" is damage.
inline constexpr std::int64_t largestWholeNumber = std::int64_t { 1 } << 53;

// A whole number within ±2^53. A float without a fraction (5.0) counts: it is the same number.
std::optional<std::int64_t> wholeNumber(OrderedJson const&);
// The same for a number as a reader met it, before it became a JSON value. The integer forms are
// inline: a record's reader meets hundreds of them.
inline std::optional<std::int64_t> wholeNumber(std::uint64_t number)
{
    if (number > static_cast<std::uint64_t>(largestWholeNumber))
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}
inline std::optional<std::int64_t> wholeNumber(std::int64_t number)
{
    if (number < -largestWholeNumber || number > largestWholeNumber)
        return std::nullopt;
    return number;
}
std::optional<std::int64_t> wholeNumber(double);

}
