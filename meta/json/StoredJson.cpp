#include "meta/json/StoredJson.h"

#include <cmath>

namespace lexorb {

namespace {

bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;   // unbalanced text fails to parse anyway
        }
    }
    return false;
}

}

bool nestsTooDeep(std::string_view text)
{
    return nestsDeeperThan(text, deepestJsonNesting);
}

std::optional<OrderedJson> parseJsonText(std::string_view text)
{
    if (nestsTooDeep(text))
        return std::nullopt;
    OrderedJson parsed = OrderedJson::parse(text.data(), text.data() + text.size(), nullptr, /* allow_exceptions */ false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::string jsonText(OrderedJson const& value)
{
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<std::int64_t> wholeNumber(OrderedJson const& value)
{
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(largestWholeNumber))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < -largestWholeNumber || number > largestWholeNumber)
            return std::nullopt;
        return number;
    }
    if (value.is_number_float()) {
        auto number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > static_cast<double>(largestWholeNumber))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

}
