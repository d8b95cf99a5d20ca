// MetaClock: the one clock of the meta layer — the season, the daily gift and the next event all ask
// it. It follows the device's clock until debug mode fixes it at noon of a chosen day.
#pragma once

#include "platform/Clock.h"

#include <optional>
#include <string_view>

namespace lexorb {

class MetaClock final : public Clock {
public:
    // `device` must outlive this clock.
    explicit MetaClock(Clock const& device) : m_device(device) { }

    Moment now() const override { return m_fixed ? *m_fixed : m_device.now(); }

    // Fixes the clock at 12:00 local time of the day; false, changing nothing, for a text that is
    // not a DayKey.
    bool fixAtNoonOf(std::string_view dayKey);
    bool isFixed() const { return m_fixed.has_value(); }

private:
    Clock const& m_device;
    std::optional<Moment> m_fixed;
};

// 12:00 local time of the day, or none for a text that is not a DayKey.
std::optional<Moment> noonOf(std::string_view dayKey);

}
