#include "meta/MetaClock.h"

#include "common/DayKey.h"

namespace lexorb {

std::optional<Moment> noonOf(std::string_view dayKey)
{
    // Noon is asked of the calendar itself, not counted from midnight, so that a day that is 23 or 25
    // hours long still lands on 12:00; and not of the C library, whose time ends in 2038 in the page.
    return localHourOf(dayKey, 12);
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
