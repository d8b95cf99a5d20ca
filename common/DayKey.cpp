#include "common/DayKey.h"

#include "base/WholeNumber.h"
#include "platform/LocalTimeZone.h"

namespace lexorb {

namespace {

constexpr std::int64_t msPerDay = 86'400'000;

// Whole days of a count of milliseconds, rounded down: a moment before 1970 belongs to its day.
std::int64_t floorDays(std::int64_t ms)
{
    return ms / msPerDay - (ms % msPerDay < 0 ? 1 : 0);
}

std::optional<int> readNumber(std::string_view text, std::size_t maxDigits)
{
    if (text.size() > maxDigits)
        return std::nullopt;
    return wholeNumber(text);
}

// The calendar runs on whole days since 1970; the time zone enters only as the offset that the
// platform reports for the moment in question.
CalendarDate localDateOf(Moment moment)
{
    return civilFromDays(floorDays(msOf(moment) + localOffsetMs(moment)));
}

// The moment local clocks show a time of a calendar day. Offsets a day before and after bracket any
// change of the zone's rules near it: the time exists under one of them (the earlier moment when it
// exists twice), or it was skipped, and then it comes when the clocks jump.
Moment localMoment(CalendarDate date, std::int64_t msIntoDay)
{
    std::int64_t midnight = daysFromCivil(date) * msPerDay + msIntoDay;   // the wall-clock reading, as if UTC
    std::int64_t before = localOffsetMs(momentFromMs(midnight - msPerDay));
    std::int64_t after = localOffsetMs(momentFromMs(midnight + msPerDay));
    std::optional<std::int64_t> earliest;
    for (std::int64_t offset : { before, after }) {
        std::int64_t candidate = midnight - offset;
        if (localOffsetMs(momentFromMs(candidate)) == offset && (!earliest || candidate < *earliest))
            earliest = candidate;
    }
    return momentFromMs(earliest ? *earliest : midnight - before);
}

}

std::string formatDayKey(CalendarDate date)
{
    // Month and day are 1 .. 31: two digits, a leading zero below ten.
    auto twoDigits = [](int n) { return std::string { static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10) }; };
    return std::to_string(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day);
}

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

std::optional<Moment> parseDayKey(std::string_view key)
{
    auto date = splitDayKey(key);
    if (!date)
        return std::nullopt;
    return localMoment(*date, 0);
}

std::optional<Moment> localHourOf(std::string_view key, int hour)
{
    auto date = splitDayKey(key);
    if (!date)
        return std::nullopt;
    return localMoment(*date, static_cast<std::int64_t>(hour) * 3'600'000);
}

std::optional<int> daySpan(std::string_view a, std::string_view b)
{
    // On the calendar alone: days of 23 or 25 hours count as one like any other.
    auto from = splitDayKey(a);
    auto to = splitDayKey(b);
    if (!from || !to)
        return std::nullopt;
    return static_cast<int>(daysFromCivil(*to) - daysFromCivil(*from)) + 1;
}

std::optional<int> dayNumber(std::string_view key)
{
    auto date = splitDayKey(key);
    if (!date)
        return std::nullopt;
    return static_cast<int>(daysFromCivil(*date) - daysFromCivil(dailyEpoch));
}

std::string dayBefore(Moment moment)
{
    return formatDayKey(civilFromDays(daysFromCivil(localDateOf(moment)) - 1));
}

// Calendar arithmetic after Howard Hinnant's public-domain date algorithms. Days past the end of a
// month run on into the next, as a calendar counts them.
long long daysFromCivil(CalendarDate date)
{
    long long year = date.year - (date.month <= 2 ? 1 : 0);
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long yearOfEra = year - era * 400;
    long long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate civilFromDays(long long days)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long monthIndex = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return { year, month, day };
}

}
