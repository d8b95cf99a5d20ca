// The shared checks of outside JSON; see JsonFields.h.
#include "server/sync/JsonFields.h"

#include "base/BoundedJson.h"

namespace lexorb::server {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}

std::optional<nlohmann::json> parseBoundedJson(std::string_view text, int maxDepth)
{
    return lexorb::parseBoundedJson<nlohmann::json>(text, { .deepestNesting = maxDepth });
}

std::optional<std::int64_t> wholeNumberIn(nlohmann::json const& value, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t number = 0;
    // Has to be asked first: `is_number_integer` is also true for unsigned values, and the parser
    // stores every integer without a minus sign as unsigned.
    if (value.is_number_unsigned()) {
        auto unsignedNumber = value.get<std::uint64_t>();
        // Without this test the cast would wrap: 18446744073709551615 would become -1 and pass a
        // range that allows negative numbers.
        if (unsignedNumber > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        number = static_cast<std::int64_t>(unsignedNumber);
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    if (number < lowest || number > highest)
        return std::nullopt;
    return number;
}

bool isWordOf(std::string_view text, std::string_view alphabet, std::size_t length)
{
    // Once the length matches, an empty text passes only when `length` is 0.
    if (text.size() != length)
        return false;
    for (char c : text)
        if (alphabet.find(c) == std::string_view::npos)
            return false;
    return true;
}

bool isLowerId(std::string_view text, std::size_t maxLength)
{
    if (text.empty() || text.size() > maxLength || text.front() == '-')
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || isDigit(c) || c == '-'))
            return false;
    return true;
}

bool isDayKey(std::string_view text)
{
    // The length is tested first, so that every index used below exists.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i : { 0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u })
        if (!isDigit(text[i]))
            return false;
    int month = (text[5] - '0') * 10 + (text[6] - '0');
    int day = (text[8] - '0') * 10 + (text[9] - '0');
    // The day is not held against the length of the month: 2026-02-31 passes, 2026-13-01 and
    // 2026-00-10 do not.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}
