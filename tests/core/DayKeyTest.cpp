// Calendar days in the local time zone. ctest runs this file under several TZ settings; the
// expectations hold in any zone, and LEXORB_EXPECT_UNEVEN_DAYS says how many days of 2025-2027 the
// zone makes shorter or longer than 24 hours.
#include "common/DayKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <string>

namespace lexorb {
namespace {

constexpr std::int64_t msPerHour = 3'600'000;

TEST(DayKey, FormatsWithTwoDigitMonthAndDay)
{
    struct Case { CalendarDate date; std::string_view key; };
    for (auto [date, key] : { Case { { 2026, 3, 9 }, "2026-03-09" }, Case { { 2026, 12, 31 }, "2026-12-31" },
             Case { { 999, 1, 1 }, "999-01-01" }, Case { { 12026, 10, 10 }, "12026-10-10" } })
        EXPECT_EQ(formatDayKey(date), key);
}

TEST(DayKey, SplitsOnlyWellFormedKeys)
{
    EXPECT_EQ(splitDayKey("2026-03-09"), (CalendarDate { 2026, 3, 9 }));
    EXPECT_EQ(splitDayKey("2026-3-9"), (CalendarDate { 2026, 3, 9 }));
    for (std::string_view bad : { "", "2026", "2026-03", "2026-13-01", "2026-00-10", "2026-01-32", "2026-01-00",
             "2026-01-01-", "2026--01-01", "x026-01-01", "2026-01-01 ", "+2026-01-01", "2026-001-01",
             "99999999999-01-01", "-2026-01-01" })
        EXPECT_EQ(splitDayKey(bad), std::nullopt) << bad;
    EXPECT_EQ(parseDayKey("not a day"), std::nullopt);
    EXPECT_EQ(daySpan("2026-01-01", "soon"), std::nullopt);
    EXPECT_EQ(dayNumber("2026-02-30x"), std::nullopt);
}

TEST(DayKey, CountsDaysFromTheEpochOnTheCalendar)
{
    struct Case { std::string_view key; int days; };
    for (auto [key, days] : { Case { "2026-01-01", 0 }, Case { "2026-12-31", 364 }, Case { "2027-02-04", 399 },
             Case { "2027-02-05", 400 }, Case { "2025-12-31", -1 }, Case { "2024-02-29", -672 },
             Case { "2028-03-01", 790 } })
        EXPECT_EQ(dayNumber(key), days) << key;
}

TEST(DayKey, CivilDaysRoundTrip)
{
    for (long long days = -800'000; days <= 800'000; days += 997)
        EXPECT_EQ(daysFromCivil(civilFromDays(days)), days);
    EXPECT_EQ(daysFromCivil({ 1970, 1, 1 }), 0);
    EXPECT_EQ(civilFromDays(daysFromCivil({ 2024, 2, 29 }) + 1), (CalendarDate { 2024, 3, 1 }));
}

// Walks every day of three years in the zone ctest chose.
TEST(DayKey, LocalDaysSurviveDaylightSavingChanges)
{
    int unevenDays = 0;
    std::string key = "2025-01-01";
    for (int day = 0; day < 3 * 365; ++day) {
        auto midnight = parseDayKey(key);
        ASSERT_TRUE(midnight) << key;
        EXPECT_EQ(dayKeyOf(*midnight), key);
        EXPECT_EQ(daySpan(key, key), 1);

        std::string next = formatDayKey(civilFromDays(daysFromCivil(*splitDayKey(key)) + 1));
        EXPECT_EQ(daySpan(key, next), 2) << key;
        EXPECT_EQ(daySpan(next, key), 0) << key;
        auto hours = msOf(*parseDayKey(next)) - msOf(*midnight);
        if (hours != 24 * msPerHour) {
            ++unevenDays;
            EXPECT_GE(hours, 22 * msPerHour) << key;
            EXPECT_LE(hours, 26 * msPerHour) << key;
        }
        // The last moment of the day is still the same day; the day before is yesterday's key.
        EXPECT_EQ(dayKeyOf(momentFromMs(msOf(*parseDayKey(next)) - 1)), key);
        EXPECT_EQ(dayBefore(*parseDayKey(next)), key);
        EXPECT_EQ(dayBefore(momentFromMs(msOf(*parseDayKey(next)) + 12 * msPerHour)), key);
        key = next;
    }
    EXPECT_EQ(key, "2028-01-01");
    EXPECT_EQ(daySpan("2025-01-01", "2025-12-31"), 365);
    EXPECT_EQ(daySpan("2024-01-01", "2024-12-31"), 366);

    if (char const* expected = std::getenv("LEXORB_EXPECT_UNEVEN_DAYS")) {
        EXPECT_EQ(unevenDays, std::atoi(expected)) << "TZ=" << (std::getenv("TZ") ? std::getenv("TZ") : "");
    }
}

// Days are whole days on the calendar in every build: the page's C library counts time in 32 bits and
// would turn 2041 into 1904. Each key below is its own day's midnight and back in the zone ctest chose.
TEST(DayKey, DaysAreExactFrom1970ToTheYear9999)
{
    for (std::string_view key : { "1970-01-01", "1970-01-02", "2038-01-18", "2038-01-19", "2038-01-20", "2041-01-01",
             "2100-02-28", "2100-03-01", "2400-02-29", "5000-07-15", "9999-12-31" }) {
        auto midnight = parseDayKey(key);
        ASSERT_TRUE(midnight) << key;
        EXPECT_EQ(dayKeyOf(*midnight), key);
        EXPECT_EQ(dayKeyOf(momentFromMs(msOf(*midnight) + 12 * msPerHour)), key);
        ASSERT_TRUE(localHourOf(key, 12)) << key;
        EXPECT_EQ(dayKeyOf(*localHourOf(key, 12)), key);
        EXPECT_EQ(msOf(*localHourOf(key, 12)) - msOf(*midnight), 12 * msPerHour) << key;   // no clock change in these days
        EXPECT_EQ(dayKeyOf(momentFromMs(msOf(*midnight) - 1)), formatDayKey(civilFromDays(daysFromCivil(*splitDayKey(key)) - 1)));
        auto hoursFromUtcMidnight = (msOf(*midnight) - daysFromCivil(*splitDayKey(key)) * 24 * msPerHour) / msPerHour;
        EXPECT_LE(std::abs(hoursFromUtcMidnight), 15) << key;   // no zone is further off than that
    }
    EXPECT_EQ(dayKeyOf(momentFromMs(2'240'611'200'000 + 12 * msPerHour)), "2041-01-01");
    EXPECT_EQ(daySpan("2038-01-18", "2038-01-20"), 3);
    EXPECT_EQ(daySpan("2037-12-31", "2041-01-01"), 1098);
    EXPECT_EQ(daySpan("1970-01-01", "9999-12-31"), daysFromCivil({ 9999, 12, 31 }) + 1);
    EXPECT_EQ(dayBefore(momentFromMs(msOf(*parseDayKey("2039-01-01")) + 6 * msPerHour)), "2038-12-31");
    EXPECT_EQ(dayNumber("2041-01-01"), 5479);
}

TEST(DayKey, DayBeforeCrossesMonthAndYearEnds)
{
    struct Case { std::string_view today; std::string_view yesterday; };
    for (auto [today, yesterday] : { Case { "2026-03-01", "2026-02-28" }, Case { "2024-03-01", "2024-02-29" },
             Case { "2027-01-01", "2026-12-31" }, Case { "2026-05-01", "2026-04-30" } })
        EXPECT_EQ(dayBefore(momentFromMs(msOf(*parseDayKey(today)) + 9 * msPerHour)), yesterday);
}

TEST(DayKey, TodayComesFromTheClock)
{
    struct FixedClock final : Clock {
        Moment now() const override { return momentFromMs(msOf(*parseDayKey("2026-07-04")) + 13 * msPerHour); }
    } clock;
    EXPECT_EQ(dayKey(clock), "2026-07-04");
    EXPECT_EQ(dayKey(clock), dayKey(clock));   // the same day compares equal as text
}

}
}
