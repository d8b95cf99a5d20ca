// The one way a JSON text from outside the program (the store, the game server, a request, a
// manifest) becomes a value: its size and nesting are bounded before anything parses it, and the
// whole text must be the value. Works with any nlohmann json type; never throws.
#pragma once

#include "base/JsonNesting.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace lexorb {

struct JsonBounds {
    // Parsing, copying, comparing and dumping a value all recurse, and the page's stack is small.
    int deepestNesting { 16 };
    std::size_t largestText { std::numeric_limits<std::size_t>::max() };
};

enum class JsonRefusal {
    TooLarge,
    TooDeep,
    NotJson,
};

// Why the text may not be parsed, or none when it may. A NUL byte is refused wherever it stands:
// nlohmann's reader takes it for the end of the text, so "{…}\0<anything>" would otherwise pass,
// and no JSON text holds one.
inline std::optional<JsonRefusal> jsonRefusalBeforeParsing(std::string_view text, JsonBounds bounds)
{
    if (text.size() > bounds.largestText)
        return JsonRefusal::TooLarge;
    if (jsonNestsDeeperThan(text, bounds.deepestNesting))
        return JsonRefusal::TooDeep;
    if (text.find('\0') != std::string_view::npos)
        return JsonRefusal::NotJson;
    return std::nullopt;
}

// The text as a value of `Json`, or why it was refused.
template<typename Json>
std::variant<Json, JsonRefusal> readBoundedJson(std::string_view text, JsonBounds bounds)
{
    if (auto refusal = jsonRefusalBeforeParsing(text, bounds))
        return *refusal;
    Json parsed = Json::parse(text.data(), text.data() + text.size(), nullptr, /* allow_exceptions */ false);
    if (parsed.is_discarded())
        return JsonRefusal::NotJson;
    return parsed;
}

// The same where the reason does not matter.
template<typename Json>
std::optional<Json> parseBoundedJson(std::string_view text, JsonBounds bounds)
{
    auto reading = readBoundedJson<Json>(text, bounds);
    if (auto* value = std::get_if<Json>(&reading))
        return std::move(*value);
    return std::nullopt;
}

}
