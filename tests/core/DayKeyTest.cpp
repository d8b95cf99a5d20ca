// Calendar days in the local time zone. ctest runs this file under several TZ settings; the
// expectations hold in any zone, and LEXORB_EXPECT_UNEVEN_DAYS says how many days of 2025-2027 the
// zone makes shorter or longer than 24 hours.
#include "game/core/DayKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
