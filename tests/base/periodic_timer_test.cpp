#include "base/periodic_timer.h"

#include <gtest/gtest.h>

namespace tolvarin::base {

using std::chrono::seconds;

TEST(PeriodicTimer, FixedRhythmAndOneKeptTick) {
    const Clock::TimePoint start = Clock::TimePoint{} + std::chrono::hours(5);
    PeriodicTimer timer(start, seconds(300));
    struct Step {
        long long at;   // seconds from the start when the task asks
        bool due;       // whether a tick is taken
        long long next; // the next tick afterwards
    };
    const Step steps[] = {
        {0, false, 300},    {299, false, 300},  {300, true, 600},    // on time
        {300, false, 600},  {1320, true, 1500}, {1320, false, 1500}, // 600, 900, 1200 missed: one tick
        {1500, true, 1800}, {2100, true, 2400}, {2399, false, 2400}, // 1800 and 2100: the same busy spell
        {2401, true, 2700}, {2700, true, 3000},                      // the rhythm does not drift
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        EXPECT_EQ(timer.take(start + seconds(s.at)), s.due);
        EXPECT_EQ(timer.next(), start + seconds(s.next));
    }
}

} // namespace tolvarin::base
