// The seasons document and the calendar: which season runs on a day, its key and window, how long it
// has left, and the next event. The calendar cases run in several time zones (see CMakeLists.txt).
#include "common/DayKey.h"
#include "meta/MetaClock.h"
#include "meta/seasons/SeasonCalendar.h"
#include "meta/seasons/SeasonsFile.h"

#include <gtest/gtest.h>

#include <ctime>

namespace lexorb {
namespace {

// A local wall-clock time of a day.
Moment localTime(char const* day, int hour, int minute)
{
    // The day must be a valid DayKey: the result of the split is used without a check, so a
    // malformed literal in a table would break the test itself.
    auto date = splitDayKey(day);
    std::tm local {};
    // std::tm counts years from 1900 and months from 0, so "2026-10-10" becomes year 126 and month
    // 9.
    local.tm_year = date->year - 1900;
    local.tm_mon = date->month - 1;
    local.tm_mday = date->day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value lets mktime work out whether summer time applies on that date. A fixed 0
    // would move 23:59 in summer to 00:59 of the next day in zones that have summer time.
    local.tm_isdst = -1;
    // mktime reads the fields in the process's time zone and gives seconds. The cast comes before
    // the multiplication so that the milliseconds are computed in 64 bits.
    return momentFromMs(static_cast<std::int64_t>(std::mktime(&local)) * 1000);
}

// One day with the expected answers of both currentSeason and nextEvent. Days are counted with
// both ends included: 2026-09-01 to 2026-11-30 is 30 + 31 + 30 = 91.
struct DayCase {
    char const* day;
    char const* season;   // empty: none runs
    // The year in the key is the one the window starts in, so 2027-01-06 still belongs to
    // newyear-2026.
    char const* key;
    char const* start;
    char const* end;
    int days;
    // Today counts as a day left: on 2026-10-10 there are 22 days of October and 30 of November,
    // 52 together, and on the last day of a window the answer is 1, not 0.
    int daysLeft;
    char const* nextEvent;   // empty: none within 120 days
    // Days until the event starts, 10 from 2026-10-10 to 2026-10-20. An event already running is
    // passed over: on 2026-10-25 the answer is New Year, 6 + 30 + 30 = 66 days on.
    int inDays;
};

TEST(SeasonCalendar, BuiltinSeasonsThroughTheYear)
{
    // Where windows overlap, the event is expected over the season around it: Halloween interrupts
    // Autumn, and Winter comes back on 2027-01-07 with its own key and start. Winter ends on 02-28
    // in leap years too, so 2028-02-29 has only Eid al-Fitr to run and 2032-02-29 has nothing.
    std::vector<DayCase> const cases {
        { "2026-10-10", "Autumn", "autumn-2026", "2026-09-01", "2026-11-30", 91, 52, "Halloween", 10 },
        { "2026-10-25", "Halloween", "halloween-2026", "2026-10-20", "2026-11-02", 14, 9, "New Year", 66 },
        { "2026-12-01", "Winter", "winter-2026", "2026-12-01", "2027-02-28", 90, 90, "New Year", 29 },
        { "2026-12-31", "New Year", "newyear-2026", "2026-12-30", "2027-01-06", 8, 7, "Ramadan", 39 },
        { "2027-01-06", "New Year", "newyear-2026", "2026-12-30", "2027-01-06", 8, 1, "Ramadan", 33 },
        { "2027-01-07", "Winter", "winter-2026", "2026-12-01", "2027-02-28", 90, 53, "Ramadan", 32 },
        { "2027-02-08", "Ramadan", "ramadan-2027", "2027-02-08", "2027-03-08", 29, 29, "Eid al-Fitr", 29 },
        { "2027-03-15", "Spring", "spring-2027", "2027-03-01", "2027-05-31", 92, 78, "Eid al-Adha", 61 },
        { "2027-05-15", "Eid al-Adha", "eidadha-2027", "2027-05-15", "2027-05-19", 5, 5, "", 0 },
        { "2027-12-29", "Winter", "winter-2027", "2027-12-01", "2028-02-28", 90, 62, "New Year", 1 },
        { "2028-02-29", "Eid al-Fitr", "eid-2028", "2028-02-26", "2028-03-02", 6, 3, "Eid al-Adha", 65 },
        { "2032-02-29", "", "", "", "", 0, 0, "", 0 },
    };
    // Early morning, noon and late evening of each day: the answer is the local day's.
    for (auto const& c : cases) {
        // The outer hours catch an answer taken from the UTC day: 01:59 is still the previous day
        // in UTC for zones two or more hours east, and 23:59 is already the next day for zones to
        // the west.
        for (int hour : { 1, 12, 23 }) {
            Moment at = localTime(c.day, hour, 59);
            SCOPED_TRACE(std::string(c.day) + " at " + std::to_string(hour) + "h");
            auto active = currentSeason(builtinSeasons(), at);
            if (*c.season == '\0') {
                EXPECT_FALSE(active);
            } else {
                // ASSERT leaves the test here, because the lines below would otherwise read an
                // empty optional.
                ASSERT_TRUE(active);
                EXPECT_EQ(active->season.name, c.season);
                EXPECT_EQ(active->key, c.key);
                EXPECT_EQ(active->start, c.start);
                EXPECT_EQ(active->end, c.end);
                EXPECT_EQ(active->days, c.days);
                EXPECT_EQ(active->daysLeft, c.daysLeft);
            }
            auto next = nextEvent(builtinSeasons(), at);
            if (*c.nextEvent == '\0') {
                EXPECT_FALSE(next);
            } else {
                ASSERT_TRUE(next);
                EXPECT_EQ(next->season.name, c.nextEvent);
                EXPECT_EQ(next->inDays, c.inDays);
            }
        }
    }
}

// Sets only the yearly rule and leaves the dates at their default, so the window has to come from
// the two month-day texts.
SeasonDef yearly(char const* from, char const* to)
{
    SeasonDef season;
    season.id = "test";
    season.kind = "event";
    season.from = from;
    season.to = to;
    return season;
}

TEST(SeasonCalendar, Windows)
{
    struct Case {
        SeasonDef season;
        char const* day;
        std::optional<SeasonWindow> window;
    };
    // With no yearly rule to fall back on, a window for this season can only come from the list,
    // which has a different range for each year.
    SeasonDef fixed = yearly("", "");
    fixed.dates = std::vector<DateRange> { { "2027-02-08", "2027-03-08" }, { "2028-01-28", "2028-02-25" } };
    // The yearly rule covers every day of the year, yet no window is expected: an empty list of
    // dates is not the same as no list.
    SeasonDef noDates = yearly("01-01", "12-31");
    noDates.dates = std::vector<DateRange> {};
    // A rule whose start is later in the year than its end runs over New Year, so 2027-01-01 gets
    // the window that began on 2026-12-30. Both end days are inside, the days next to them are
    // outside, and a rule without a start gives no window.
    std::vector<Case> const cases {
        { yearly("12-30", "01-06"), "2027-01-01", SeasonWindow { "2026-12-30", "2027-01-06" } },
        { yearly("12-30", "01-06"), "2026-12-30", SeasonWindow { "2026-12-30", "2027-01-06" } },
        { yearly("12-30", "01-06"), "2027-01-07", std::nullopt },
        { yearly("12-30", "01-06"), "2026-12-29", std::nullopt },
        { yearly("03-01", "05-31"), "2027-05-31", SeasonWindow { "2027-03-01", "2027-05-31" } },
        { yearly("03-01", "05-31"), "2027-06-01", std::nullopt },
        { yearly("", "05-31"), "2027-04-01", std::nullopt },
        { fixed, "2028-02-25", SeasonWindow { "2028-01-28", "2028-02-25" } },
        { fixed, "2027-03-09", std::nullopt },
        { noDates, "2027-03-09", std::nullopt },   // dates given: from and to are not used
        { yearly("03-01", "05-31"), "2027-4-01", std::nullopt },   // not a DayKey as the clock writes it
    };
    for (auto const& c : cases)
        EXPECT_EQ(seasonWindow(c.season, c.day), c.window) << c.season.from << ".." << c.season.to << " on " << c.day;
}

OrderedJson documentWith(OrderedJson season)
{
    // The inner braces wrap the season in an array of one, since the document holds a list of
    // seasons.
    return { { "v", 1 }, { "updated", "2027-01-01" }, { "seasons", { std::move(season) } } };
}

OrderedJson goodSeason()
{
    // Leaves out kind, from, to and dates, which shows that a season is valid without them. The
    // colour mixes upper and lower case because both count as hex digits.
    return { { "id", "ok-1" }, { "name", "Ok" }, { "palette", { { "base", "#A0b0C0" } } } };
}

TEST(SeasonsFile, ValidationLooksAtTheFormOnlyAndOneBadSeasonRejectsAll)
{
    EXPECT_TRUE(validSeasonsFile(builtinSeasons().json));
    EXPECT_TRUE(validSeasonsFile(documentWith(goodSeason())));
    // A document without seasons is valid, and so is one without an updated date.
    EXPECT_TRUE(validSeasonsFile({ { "v", 1 }, { "seasons", OrderedJson::array() } }));
    // The version is compared as a number, so 1.0 passes, while the text "1" and true are refused
    // in the table below.
    EXPECT_TRUE(validSeasonsFile({ { "v", 1.0 }, { "seasons", OrderedJson::array() } }));

    // Changes one field of a good season and appends the result to a copy of the built-in
    // document. All the other seasons are good, so a refusal can only come from that field and
    // shows that one bad season is enough.
    auto with = [](char const* key, OrderedJson value) {
        OrderedJson season = goodSeason();
        season[key] = std::move(value);
        OrderedJson document = builtinSeasons().json;
        document["seasons"].push_back(std::move(season));
        return document;
    };
    std::vector<std::pair<char const*, OrderedJson>> const rejected {
        { "not an object", OrderedJson::array() },
        { "v 2", { { "v", 2 }, { "seasons", OrderedJson::array() } } },
        { "v text", { { "v", "1" }, { "seasons", OrderedJson::array() } } },
        { "v true", { { "v", true }, { "seasons", OrderedJson::array() } } },
        { "no seasons", { { "v", 1 } } },
        { "seasons an object", { { "v", 1 }, { "seasons", OrderedJson::object() } } },
        { "a season not an object", { { "v", 1 }, { "seasons", { 5 } } } },
        { "id too short", with("id", "a") },
        { "id too long", with("id", std::string(25, 'a')) },
        { "id upper case", with("id", "Winter") },
        { "id with a space", with("id", "new year") },
        { "id a number", with("id", 7) },
        { "no name", with("name", nullptr) },
        { "palette base of three digits", with("palette", { { "base", "#fff" } }) },
        { "palette base not hex", with("palette", { { "base", "#ggg000" } }) },
        { "palette base a number", with("palette", { { "base", 123456 } }) },
        { "palette a list", with("palette", OrderedJson::array({ "#ffffff" })) },
    };
    for (auto const& [what, document] : rejected)
        EXPECT_FALSE(validSeasonsFile(document)) << what;
    // The longest id allowed: 24 characters pass here, and the 25 in the table do not.
    EXPECT_TRUE(validSeasonsFile(with("id", std::string(24, 'a'))));
    EXPECT_TRUE(validSeasonsFile(with("kind", 5)));   // not examined
}

TEST(SeasonsFile, FieldsNotExaminedAreReadAsFarAsTheyAreUsable)
{
    OrderedJson season = goodSeason();
    season["kind"] = 3;
    season["from"] = "1-5";
    season["to"] = "02-28";
    // Only DayKeys with four-digit years: a longer year would sort before a shorter one as text.
    season["dates"] = { { "2027-02-08", "2027-03-08" }, { "2027-2-8", "2027-03-08" }, { "2027-04-01" }, "x", { 1, 2 },
        { "20228-01-28", "2028-02-25" }, { "999-01-01", "2028-02-25" } };
    season["palette"]["deep"] = "#123";
    season["palette"]["light"] = "#abcdef";
    season["palette"]["accent"] = 7;
    // Goes through text rather than straight from the JSON value, so that parsing, validation and
    // reading are all exercised.
    auto file = seasonsFileFromText(documentWith(season).dump());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->seasons.size(), 1u);
    SeasonDef const& read = file->seasons[0];
    EXPECT_EQ(read.kind, "");
    // A month-day not written in two digits each is dropped, not repaired. The season stays, but
    // as the Windows test shows, without a start it has no yearly window.
    EXPECT_EQ(read.from, "");
    // Of the seven entries only the first is a pair of well-formed DayKeys. Each bad entry is
    // skipped by itself and does not cost the good one.
    EXPECT_EQ(read.dates, (std::vector<DateRange> { { "2027-02-08", "2027-03-08" } }));
    // Only light brings a usable colour of its own. The three-digit deep, the numeric accent and
    // the colour not given at all take the base.
    EXPECT_EQ(read.palette, (Palette { "#A0b0C0", "#A0b0C0", "#abcdef", "#A0b0C0", "#A0b0C0" }));
    EXPECT_EQ(file->updated, "2027-01-01");

    // The closing brace is missing, as in a download cut short.
    EXPECT_FALSE(seasonsFileFromText("{\"v\":1,\"seasons\":[]"));
    // A NUL byte is no end of the text: what follows it counts, and it belongs in no JSON text.
    EXPECT_FALSE(seasonsFileFromText(std::string(R"({"v":1,"seasons":[]})") + '\0' + "<html>"));
    EXPECT_FALSE(seasonsFileFromText(std::string(100, '[')));
    // A date of the wrong type does not refuse the document; it reads as no date.
    EXPECT_TRUE(seasonsFileFromText(R"({"v":1,"seasons":[],"updated":20270101})"));
    EXPECT_EQ(seasonsFileFromText(R"({"v":1,"seasons":[],"updated":20270101})")->updated, std::nullopt);
}

TEST(SeasonsFile, BuiltinDocument)
{
    SeasonsFile const& builtin = builtinSeasons();
    EXPECT_EQ(builtin.updated, "2026-11-28");
    std::vector<std::string> ids;
    for (auto const& season : builtin.seasons)
        ids.push_back(season.id);
    // The comparison includes the order, so moving a season within the document fails here too.
    EXPECT_EQ(ids, (std::vector<std::string> { "winter", "spring", "summer", "autumn", "newyear", "halloween", "ramadan", "eid", "eidadha" }));
    SeasonDef const* eid = findSeason(builtin, "eid");
    ASSERT_TRUE(eid);
    EXPECT_EQ(eid->name, "Eid al-Fitr");
    EXPECT_EQ(eid->kind, "event");
    EXPECT_EQ(eid->particles, "lanterns");
    EXPECT_EQ(eid->tagline, "Eid Mubarak!");
    EXPECT_EQ(eid->palette, (Palette { "#1f9e6e", "#0b2a20", "#eafff5", "#f3c86b", "#fff1b8" }));
    EXPECT_EQ(findSeason(builtin, "winter")->tagline, "Snow is falling on tarnel");
    // Its JSON reads back into the same seasons.
    auto again = seasonsFileFromText(jsonText(builtin.json));
    ASSERT_TRUE(again);
    // Compares whole seasons, so a field lost or changed on the way through text shows up even if
    // no line above names it.
    EXPECT_EQ(again->seasons, builtin.seasons);
}

TEST(SeasonCalendar, AnEmptyDocumentRunsNoSeasonAndNoEvent)
{
    // This document is accepted, unlike a refused one, so callers get a file with an empty list
    // and both lookups must cope with it.
    auto empty = seasonsFileFromText(R"({"v":1,"updated":"2027-01-01","seasons":[]})");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(currentSeason(*empty, *noonOf("2027-01-01")));
    EXPECT_FALSE(nextEvent(*empty, *noonOf("2027-01-01")));
}

}
}
