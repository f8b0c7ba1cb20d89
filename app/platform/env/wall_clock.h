#pragma once
// The wall clock and the local time zone's offset.
#include "base/clock.h"
#include "base/timestamp.h"

#include <cstdint>

namespace tolvarin::platform {
struct WallTime {
    std::int64_t unixSeconds = 0;
    std::int32_t nanos = 0;
};

WallTime wallNow();
// Offset of local time from UTC, in seconds, at the given instant (east of UTC positive).
std::int32_t localOffsetSeconds(std::int64_t unixSeconds);

// The current time in the local zone.
base::Timestamp nowLocal();

// The real wall clock (nowLocal), for the program's logic to read through base::WallClock.
base::WallClock& systemWallClock();
} // namespace tolvarin::platform
