// DayKey helpers: calendar days of the device's local time zone, written year-month-day
// ("2026-03-09") and compared as text. The daily puzzle, the streak and the seasons count in them.
#pragma once

#include "platform/Clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

struct CalendarDate {
    int year { 0 };
    int month { 1 };   // 1 .. 12
    int day { 1 };     // 1 .. 31

    bool operator==(CalendarDate const&) const = default;
};

// The daily table counts days from here.
constexpr CalendarDate dailyEpoch { 2026, 1, 1 };

std::string formatDayKey(CalendarDate);
// Reads "year-month-day" with a month of 1..12 and a day of 1..31; none for anything else.
std::optional<CalendarDate> splitDayKey(std::string_view);

// The local calendar day of a moment.
std::string dayKeyOf(Moment);
// Today's DayKey.
std::string dayKey(Clock const&);
// Local midnight at the start of the key's day. None for a text that is not a DayKey.
std::optional<Moment> parseDayKey(std::string_view);
// The moment the key's day shows `hour`:00 on local clocks (an hour skipped by a daylight-saving
// change gives the moment the clocks jump). None for a text that is not a DayKey.
std::optional<Moment> localHourOf(std::string_view key, int hour);
// Calendar days from a to b counting both ends (a key to itself is 1). Days of 23 or 25 hours at
// daylight-saving changes still count as one.
std::optional<int> daySpan(std::string_view a, std::string_view b);
// Days from the daily epoch to the key, negative before it. Counted on the calendar alone, so no time
// zone or daylight-saving shift enters.
std::optional<int> dayNumber(std::string_view);
// The local calendar day before the moment's day (across month and year ends).
std::string dayBefore(Moment);

// Days since 1970-01-01 of a proleptic Gregorian date; the inverse is civilFromDays.
long long daysFromCivil(CalendarDate);
CalendarDate civilFromDays(long long days);

}
