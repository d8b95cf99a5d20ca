// FakeTime: one test-controlled timeline behind the clock, the timers and the frame scheduler, so a
// test moves time on and sees every delayed action happen in order.
#pragma once

#include "game/core/DayKey.h"
#include "platform/Clock.h"
#include "platform/FrameScheduler.h"
#include "platform/Timers.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace lexorb::testing {

class FakeTime {
public:
    // Wall-clock start: noon of a local day, far from any midnight.
    explicit FakeTime(std::string const& dayKey = "2026-03-09")
        : m_wallStartMs(msOf(*parseDayKey(dayKey)) + 12 * 3'600'000)
    {
    }

    Timers& timers() { return m_timers; }
    FrameScheduler& frames() { return m_frames; }
    Clock& clock() { return m_clock; }

    // Moves time on by `ms`, running each timer at its moment, in order.
    void advance(std::int64_t ms)
    {
        std::int64_t until = m_elapsedMs + ms;
        while (!m_pending.empty() && m_pending.begin()->first.first <= until) {
            auto entry = m_pending.extract(m_pending.begin());
            m_elapsedMs = entry.key().first;
            entry.mapped()();
        }
        m_elapsedMs = until;
    }

    // Moves the wall clock to another day; timers keep their places (the program kept running).
    void jumpDays(int days) { m_wallStartMs += static_cast<std::int64_t>(days) * 86'400'000; }

    // Delivers one display frame at the present time.
    void deliverFrame()
    {
        auto requests = std::exchange(m_frameRequests, {});
        for (auto& request : requests)
            request(static_cast<double>(m_elapsedMs));
    }

    std::int64_t elapsedMs() const { return m_elapsedMs; }
    std::string today() const { return dayKeyOf(momentFromMs(m_wallStartMs + m_elapsedMs)); }
    std::size_t pendingTimers() const { return m_pending.size(); }
    std::size_t pendingFrames() const { return m_frameRequests.size(); }

private:
    struct FakeTimers final : Timers {
        explicit FakeTimers(FakeTime& time) : time(time) { }
        void after(int ms, std::function<void()> callback) override
        {
            time.m_pending.emplace(std::pair { time.m_elapsedMs + std::max(0, ms), time.m_nextTimerId++ }, std::move(callback));
        }
        FakeTime& time;
    };
    struct FakeFrames final : FrameScheduler {
        explicit FakeFrames(FakeTime& time) : time(time) { }
        double now() const override { return static_cast<double>(time.m_elapsedMs); }
        void requestFrame(std::function<void(double)> callback) override { time.m_frameRequests.push_back(std::move(callback)); }
        FakeTime& time;
    };
    struct FakeClock final : Clock {
        explicit FakeClock(FakeTime& time) : time(time) { }
        Moment now() const override { return momentFromMs(time.m_wallStartMs + time.m_elapsedMs); }
        FakeTime& time;
    };

    std::int64_t m_wallStartMs;
    std::int64_t m_elapsedMs { 0 };
    int m_nextTimerId { 0 };
    std::map<std::pair<std::int64_t, int>, std::function<void()>> m_pending;
    std::vector<std::function<void(double)>> m_frameRequests;
    FakeTimers m_timers { *this };
    FakeFrames m_frames { *this };
    FakeClock m_clock { *this };
};

}
