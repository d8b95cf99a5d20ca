/*
 * Converts between moments, local calendar dates and day keys, and counts days. Each key passes
 * through splitDayKey before it is used. Moments go through the C library's local time, so their
 * results depend on the machine's zone. Day numbers and the day before step through whole-day
 * counts instead, which no clock change can shift.
 */
#include "game/core/DayKey.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace lexorb {

namespace {

constexpr double msPerDay = 86'400'000.0;

// The cap counts characters and keeps the value within int. The end check refuses a tail such as
// "12x".
std::optional<int> readNumber(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

CalendarDate localDateOf(Moment moment)
{
    // Floor, not truncate: a moment before 1970 still belongs to the day it falls in.
    auto seconds = std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    localtime_r(&time, &local);
    // A tm counts years from 1900 and months from 0, so 124 and 2 give March 2024.
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday };
}

}

std::string formatDayKey(CalendarDate date)
{
    // Month and day are 1 .. 31: two digits, a leading zero below ten.
    auto twoDigits = [](int n) { return std::string { static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10) }; };
    return std::to_string(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day);
}

// Padding is not required, and day 31 passes in every month: "2024-02-31" splits, and dayNumber
// counts it as 2 March.
std::optional<CalendarDate> splitDayKey(std::string_view key)
{
    auto firstHyphen = key.find('-');
    if (firstHyphen == std::string_view::npos)
        return std::nullopt;
    auto secondHyphen = key.find('-', firstHyphen + 1);
    if (secondHyphen == std::string_view::npos)
        return std::nullopt;

    auto year = readNumber(key.substr(0, firstHyphen), 6);
    auto month = readNumber(key.substr(firstHyphen + 1, secondHyphen - firstHyphen - 1), 2);
    auto day = readNumber(key.substr(secondHyphen + 1), 2);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return CalendarDate { *year, *month, *day };
}

std::string dayKeyOf(Moment moment)
{
    return formatDayKey(localDateOf(moment));
}

std::string dayKey(Clock const& clock)
{
    return dayKeyOf(clock.now());
}

// Gives the local start of the day, since the hours, minutes and seconds stay zero.
std::optional<Moment> parseDayKey(std::string_view key)
{
    auto date = splitDayKey(key);
    if (!date)
        return std::nullopt;
    std::tm local {};
    local.tm_year = date->year - 1900;
    local.tm_mon = date->month - 1;
    local.tm_mday = date->day;
    local.tm_isdst = -1;   // let the zone's rules decide; a midnight skipped by a change becomes 01:00
    std::time_t time = std::mktime(&local);
    return momentFromMs(static_cast<std::int64_t>(time) * 1000);
}

// Counts both end days: equal keys give 1, and a second key one day earlier gives 0. Local days
// can last 23 or 25 hours, so the quotient is rounded; 23 hours is 0.96 of a day and still counts
// as one.
std::optional<int> daySpan(std::string_view a, std::string_view b)
{
    auto from = parseDayKey(a);
    auto to = parseDayKey(b);
    if (!from || !to)
        return std::nullopt;
    double elapsed = static_cast<double>(msOf(*to) - msOf(*from));
    return static_cast<int>(std::lround(elapsed / msPerDay)) + 1;
}

// Zero on dailyEpoch and negative before it.
std::optional<int> dayNumber(std::string_view key)
{
    auto date = splitDayKey(key);
    if (!date)
        return std::nullopt;
    return static_cast<int>(daysFromCivil(*date) - daysFromCivil(dailyEpoch));
}

// Stepping the day count crosses month ends, so 1 March 2024 gives 29 February. Taking off 24
// hours could skip a date just after a 23-hour day.
std::string dayBefore(Moment moment)
{
    return formatDayKey(civilFromDays(daysFromCivil(localDateOf(moment)) - 1));
}

// Calendar arithmetic after Howard Hinnant's public-domain date algorithms. Days past the end of a
// month run on into the next, as a calendar counts them.
long long daysFromCivil(CalendarDate date)
{
    // Years start in March here, which puts the leap day last. 1 January 1970 becomes year 1969,
    // era 4, year 369 of the era and day 306, and the sum comes to 0.
    long long year = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates towards zero, so negative years are shifted first: year -1 belongs to era
    // -1, not 0.
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long yearOfEra = year - era * 400;
    // With March as 0, the term (153 * m + 2) / 5 gives the days before month m: 0, 31, 61 and so
    // on.
    long long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate civilFromDays(long long days)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters only on an era's final
    // day, 146096, which would otherwise give year 400 instead of 399.
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long monthIndex = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return { year, month, day };
}

}
