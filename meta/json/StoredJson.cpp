/*
 * Parses outside text into JSON values under the nesting limit, dumps them compactly, and accepts
 * numbers only when whole and in range.
 */
#include "meta/json/StoredJson.h"

#include "base/BoundedJson.h"

#include <cmath>

namespace lexorb {

std::optional<OrderedJson> parseJsonText(std::string_view text)
{
    return parseBoundedJson<OrderedJson>(text, { .deepestNesting = deepestJsonNesting });
}

std::string jsonText(OrderedJson const& value)
{
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<std::int64_t> wholeNumber(double number)
{
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > static_cast<double>(largestWholeNumber))
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<std::int64_t> wholeNumber(OrderedJson const& value)
{
    // The unsigned test comes first because nlohmann also counts unsigned values as integers: read
    // as signed, 2^64 - 1 would become -1 and pass the range check.
    if (value.is_number_unsigned())
        return wholeNumber(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return wholeNumber(value.get<std::int64_t>());
    if (value.is_number_float())
        return wholeNumber(value.get<double>());
    return std::nullopt;
}

}
