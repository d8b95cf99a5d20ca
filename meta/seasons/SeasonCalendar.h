// SeasonCalendar: which season is in force on a day, the window it runs in, and the next event to
// come. Days are local DayKeys, compared as text, which is calendar order.
#pragma once

#include "meta/seasons/SeasonsFile.h"
#include "platform/Clock.h"

#include <optional>
#include <string>

namespace lexorb {

// The window of one season, both days included.
using SeasonWindow = DateRange;

// The season in force, with the window that contains today.
struct ActiveSeason {
    SeasonDef season;
    std::string key;   // season id, "-", the year of the window's start: winter-2026
    std::string start;
    std::string end;
    int days { 0 };       // length of the window, both ends counted
    int daysLeft { 0 };   // from today to the end, both counted, never below 1
    bool operator==(ActiveSeason const&) const = default;
};

struct UpcomingEvent {
    SeasonDef season;
    int inDays { 0 };
    bool operator==(UpcomingEvent const&) const = default;
};

// The window of the season that contains the day, or none.
std::optional<SeasonWindow> seasonWindow(SeasonDef const&, std::string const& day);
// An event running on the moment's local day wins over a base season; within a kind the first in
// document order wins.
std::optional<ActiveSeason> currentSeason(SeasonsFile const&, Moment);
// The first event whose window starts on one of the next 120 local calendar days (not today), and in
// how many days.
std::optional<UpcomingEvent> nextEvent(SeasonsFile const&, Moment);

}
