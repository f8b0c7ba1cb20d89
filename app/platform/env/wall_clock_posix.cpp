/*
 * Reads the real-time clock and the local offset from the C library.
 */
#include "platform/env/wall_clock.h"

#include <ctime>

namespace tolvarin::platform {
WallTime wallNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return WallTime{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int32_t>(ts.tv_nsec)};
}

std::int32_t localOffsetSeconds(std::int64_t unixSeconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    // An instant that cannot be converted gets offset 0, as if local time were UTC.
    if (localtime_r(&t, &local) == nullptr)
        return 0;
    // Includes any daylight saving time in force at that instant.
    return static_cast<std::int32_t>(local.tm_gmtoff);
}
} // namespace tolvarin::platform
