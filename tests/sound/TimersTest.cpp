// The fake timeline's repeating timers, which the music tests lean on: ticks interleave with
// one-shot delays in time order, and cancelling, even from inside a tick, ends them at once.
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexorb {
namespace {

using testing::FakeTime;

TEST(FakeTimers, RepeatingTicksInterleaveWithDelays)
{
    FakeTime time;
    std::vector<std::string> seen;
    TimerId const ticking = time.timers().every(60, [&] { seen.push_back("tick " + std::to_string(time.elapsedMs())); });
    time.timers().after(100, [&] { seen.push_back("once " + std::to_string(time.elapsedMs())); });
    EXPECT_NE(ticking, TimerId::None);
    time.advance(200);
    EXPECT_EQ(seen, (std::vector<std::string> { "tick 60", "once 100", "tick 120", "tick 180" }));
    time.timers().cancel(ticking);
    time.advance(200);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(time.repeatingTimers(), 0u);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST(FakeTimers, ATickMayCancelItsOwnTimer)
{
    FakeTime time;
    int ticks = 0;
    TimerId id = TimerId::None;
    id = time.timers().every(10, [&] {
        if (++ticks == 3)
            time.timers().cancel(id);
    });
    TimerId const other = time.timers().every(25, [] { });
    EXPECT_NE(id, other);
    time.advance(100);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(time.repeatingTimers(), 1u);
    time.timers().cancel(id);
    time.timers().cancel(TimerId::None);
    EXPECT_EQ(time.repeatingTimers(), 1u);
}

}
}
