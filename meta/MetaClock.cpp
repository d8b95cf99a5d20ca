#include "meta/MetaClock.h"

#include "game/core/DayKey.h"

#include <ctime>

namespace lexorb {

std::optional<Moment> noonOf(std::string_view dayKey)
{
    auto date = splitDayKey(dayKey);
    if (!date)
        return std::nullopt;
    // Noon is asked of the calendar itself, not counted from midnight, so that a day that is 23 or 25
    // hours long still lands on 12:00.
    std::tm local {};
    local.tm_year = date->year - 1900;
    local.tm_mon = date->month - 1;
    local.tm_mday = date->day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        return std::nullopt;
    return momentFromMs(static_cast<std::int64_t>(time) * 1000);
}

bool MetaClock::fixAtNoonOf(std::string_view dayKey)
{
    auto noon = noonOf(dayKey);
    if (!noon)
        return false;
    m_fixed = noon;
    return true;
}

}
