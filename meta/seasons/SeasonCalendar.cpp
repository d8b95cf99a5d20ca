#include "meta/seasons/SeasonCalendar.h"

#include "common/DayKey.h"

#include <algorithm>

namespace lexorb {

namespace {

constexpr int nextEventHorizonDays = 120;

std::string dayOfYear(int year, std::string const& monthDay)
{
    return std::to_string(year) + "-" + monthDay;
}

std::optional<ActiveSeason> activeIn(SeasonDef const& season, std::string const& day)
{
    auto window = seasonWindow(season, day);
    if (!window)
        return std::nullopt;
    auto days = daySpan(window->start, window->end);
    auto left = daySpan(day, window->end);
    if (!days || !left)
        return std::nullopt;
    return ActiveSeason { season, season.id + "-" + window->start.substr(0, 4), window->start, window->end, *days,
        std::max(1, *left) };
}

}

std::optional<SeasonWindow> seasonWindow(SeasonDef const& season, std::string const& day)
{
    if (season.dates) {
        for (DateRange const& range : *season.dates)
            if (range.start <= day && day <= range.end)
                return range;
        return std::nullopt;
    }
    if (season.from.empty() || season.to.empty())
        return std::nullopt;
    // Only a DayKey as dayKeyOf writes it has its month and day as the last five characters.
    auto date = splitDayKey(day);
    if (!date || day.size() < 10 || day[day.size() - 3] != '-' || day[day.size() - 6] != '-')
        return std::nullopt;
    int year = date->year;
    std::string monthDay = day.substr(day.size() - 5);
    if (season.from <= season.to) {
        if (season.from <= monthDay && monthDay <= season.to)
            return SeasonWindow { dayOfYear(year, season.from), dayOfYear(year, season.to) };
        return std::nullopt;
    }
    // Over the year end: the window started this year, or it started last year and ends this one.
    if (monthDay >= season.from)
        return SeasonWindow { dayOfYear(year, season.from), dayOfYear(year + 1, season.to) };
    if (monthDay <= season.to)
        return SeasonWindow { dayOfYear(year - 1, season.from), dayOfYear(year, season.to) };
    return std::nullopt;
}

std::optional<ActiveSeason> currentSeason(SeasonsFile const& file, Moment now)
{
    std::string day = dayKeyOf(now);
    for (char const* kind : { "event", "base" }) {
        for (SeasonDef const& season : file.seasons) {
            if (season.kind != kind)
                continue;
            if (auto active = activeIn(season, day))
                return active;
        }
    }
    return std::nullopt;
}

std::optional<UpcomingEvent> nextEvent(SeasonsFile const& file, Moment now)
{
    bool anyEvent = std::any_of(file.seasons.begin(), file.seasons.end(), [](auto const& s) { return s.kind == "event"; });
    if (!anyEvent)
        return std::nullopt;
    // Counted on the calendar, not in steps of 24 hours: late in the evening a step of 24 hours over a
    // daylight-saving change lands two days on, which would skip a day and the event starting on it.
    auto today = splitDayKey(dayKeyOf(now));
    if (!today)
        return std::nullopt;
    long long todayNumber = daysFromCivil(*today);
    for (int n = 1; n <= nextEventHorizonDays; ++n) {
        std::string day = formatDayKey(civilFromDays(todayNumber + n));
        for (SeasonDef const& season : file.seasons) {
            if (season.kind != "event")
                continue;
            auto window = seasonWindow(season, day);
            if (window && window->start == day)
                return UpcomingEvent { season, n };
        }
    }
    return std::nullopt;
}

}
