#pragma once
// Steady time and waiting for the long-lived tasks (the schedule, the game watcher). Both read the time and
// wait only through this interface, so that tests can run hours of schedule on a fake clock. The wall clock
// is read the same way, through WallClock, whose real one the platform layer gives.
#include "base/timestamp.h"

#include <chrono>

namespace tolvarin::base {

class Clock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual TimePoint now() = 0;
    // Waits until `deadline` (at once when it has passed). False means that the clock has been closed and the
    // waiting task should end; the steady clock is never closed.
    virtual bool sleepUntil(TimePoint deadline) = 0;

    bool sleepFor(Duration wait) { return sleepUntil(now() + wait); }
};

// The system's monotonic clock: not moved by changes of the wall clock or the time zone.
Clock& steadyClock();

// The time of day as the player's PC tells it: for time stamps, dates and file ages, never for waits.
class WallClock {
public:
    virtual ~WallClock() = default;
    // The current time in the local zone, with that zone's offset.
    virtual Timestamp now() = 0;
};

} // namespace tolvarin::base
