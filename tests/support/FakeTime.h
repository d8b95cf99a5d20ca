// FakeTime: one test-controlled timeline behind the clock, the timers and the frame scheduler, so a
// test moves time on and sees every delayed action happen in order.
#pragma once

#include "common/DayKey.h"
#include "platform/Clock.h"
#include "platform/FrameScheduler.h"
#include "platform/Timers.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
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
    // A request cancelled by an earlier callback of the same frame does not run.
    void deliverFrame()
    {
        m_delivering = std::exchange(m_frameRequests, {});
        while (!m_delivering.empty()) {
            auto request = std::move(m_delivering.front().second);
            m_delivering.erase(m_delivering.begin());
            request(static_cast<double>(m_elapsedMs));
        }
    }

    std::int64_t elapsedMs() const { return m_elapsedMs; }
    std::string today() const { return dayKeyOf(momentFromMs(m_wallStartMs + m_elapsedMs)); }
    std::size_t pendingTimers() const { return m_pending.size(); }
    std::size_t pendingFrames() const { return m_frameRequests.size(); }
    std::size_t repeatingTimers() const { return m_repeating.size(); }

private:
    struct FakeTimers final : Timers {
        explicit FakeTimers(FakeTime& time) : time(time) { }
        void after(int ms, std::function<void()> callback) override
        {
            time.m_pending.emplace(std::pair { time.m_elapsedMs + std::max(0, ms), time.m_nextTimerId++ }, std::move(callback));
        }
        TimerId every(int ms, std::function<void()> callback) override
        {
            auto id = static_cast<TimerId>(++time.m_lastRepeatingId);
            time.m_repeating[id] = { std::max(1, ms), std::make_shared<std::function<void()>>(std::move(callback)), {} };
            time.scheduleTick(id, time.m_elapsedMs + std::max(1, ms));
            return id;
        }
        void cancel(TimerId id) override
        {
            auto found = time.m_repeating.find(id);
            if (found == time.m_repeating.end())
                return;
            time.m_pending.erase(found->second.pendingKey);
            time.m_repeating.erase(found);
        }
        FakeTime& time;
    };
    struct FakeFrames final : FrameScheduler {
        explicit FakeFrames(FakeTime& time) : time(time) { }
        double now() const override { return static_cast<double>(time.m_elapsedMs); }
        FrameRequestId requestFrame(std::function<void(double)> callback) override
        {
            auto id = static_cast<FrameRequestId>(++time.m_lastFrameRequestId);
            time.m_frameRequests.emplace_back(id, std::move(callback));
            return id;
        }
        void cancelFrame(FrameRequestId id) override
        {
            auto matches = [id](auto const& request) { return request.first == id; };
            std::erase_if(time.m_frameRequests, matches);
            std::erase_if(time.m_delivering, matches);
        }
        FakeTime& time;
    };
    struct FakeClock final : Clock {
        explicit FakeClock(FakeTime& time) : time(time) { }
        Moment now() const override { return momentFromMs(time.m_wallStartMs + time.m_elapsedMs); }
        FakeTime& time;
    };

    using PendingKey = std::pair<std::int64_t, int>;
    struct Repeating {
        int periodMs;
        // Shared so that a callback which cancels its own timer is not destroyed while it runs.
        std::shared_ptr<std::function<void()>> callback;
        PendingKey pendingKey;
    };

    // One tick at a time sits among the pending one-shots, so ticks and delays interleave in time order.
    void scheduleTick(TimerId id, std::int64_t at)
    {
        PendingKey key { at, m_nextTimerId++ };
        m_repeating.at(id).pendingKey = key;
        m_pending.emplace(key, [this, id, at] {
            auto found = m_repeating.find(id);
            if (found == m_repeating.end())
                return;
            auto callback = found->second.callback;
            (*callback)();
            found = m_repeating.find(id);
            if (found != m_repeating.end())
                scheduleTick(id, at + found->second.periodMs);
        });
    }

    std::int64_t m_wallStartMs;
    std::int64_t m_elapsedMs { 0 };
    int m_nextTimerId { 0 };
    std::map<PendingKey, std::function<void()>> m_pending;
    int m_lastRepeatingId { 0 };
    std::map<TimerId, Repeating> m_repeating;
    int m_lastFrameRequestId { 0 };
    std::vector<std::pair<FrameRequestId, std::function<void(double)>>> m_frameRequests;
    std::vector<std::pair<FrameRequestId, std::function<void(double)>>> m_delivering;
    FakeTimers m_timers { *this };
    FakeFrames m_frames { *this };
    FakeClock m_clock { *this };
};

}
