/*
 * Counts ticks from start_ instead of from the previous take, so late calls do not shift the
 * rhythm.
 */
#include "base/periodic_timer.h"

namespace tolvarin::base {

PeriodicTimer::PeriodicTimer(Clock::TimePoint start, Clock::Duration period)
    : start_(start), period_(period), next_(start + period) {}

bool PeriodicTimer::take(Clock::TimePoint now) {
    if (now < next_)
        return false;
    // With start 0, period 10 and now 35, three ticks have passed and next_ becomes 40. The period
    // must not be zero.
    const auto ticksSoFar = (now - start_) / period_;
    next_ = start_ + (ticksSoFar + 1) * period_;
    return true;
}

} // namespace tolvarin::base
