#pragma once
// A periodic timer with a fixed rhythm: its ticks fall at start + k * period (k = 1, 2, ...) whatever the
// work between them takes. The task that owns it asks, whenever it is free, whether a tick is due. A tick
// that came due while the task was busy is kept once; further ticks of the same busy spell are dropped.
#include "base/clock.h"

namespace tolvarin::base {

class PeriodicTimer {
public:
    PeriodicTimer(Clock::TimePoint start, Clock::Duration period);

    // The next tick not yet taken: the time to wait for.
    Clock::TimePoint next() const { return next_; }

    // True when at least one tick has come due by `now`. All ticks up to `now` are consumed by this one
    // answer: the next tick is the first of the rhythm after `now`.
    bool take(Clock::TimePoint now);

private:
    Clock::TimePoint start_;
    Clock::Duration period_;
    Clock::TimePoint next_;
};

} // namespace tolvarin::base
