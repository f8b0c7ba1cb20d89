/*
 * Converts between Unix time and FILETIME's 100 ns ticks since 1601, both to read the clock and to
 * find the local offset.
 */
#include "platform/env/wall_clock.h"

#include <windows.h>

namespace tolvarin::platform {
namespace {
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL; // 100 ns units since 1601

std::int64_t fileTimeValue(const FILETIME& ft) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) |
                                     ft.dwLowDateTime);
}
} // namespace

WallTime wallNow() {
    FILETIME ft{};
    GetSystemTimePreciseAsFileTime(&ft);
    const std::int64_t ticks = fileTimeValue(ft) - kUnixEpochAsFileTime;
    std::int64_t seconds = ticks / 10000000;
    std::int64_t rest = ticks % 10000000;
    // Division truncates toward zero, so a time before 1970 leaves a negative rest: -1 tick gives
    // 0 s and -1, turned here into second -1 and 9999999 ticks, that is 999999900 ns.
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    return WallTime{seconds, static_cast<std::int32_t>(rest * 100)};
}

std::int32_t localOffsetSeconds(std::int64_t unixSeconds) {
    const std::uint64_t ticks = static_cast<std::uint64_t>(unixSeconds * 10000000 + kUnixEpochAsFileTime);
    FILETIME utcFt{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    // The null argument selects the currently active time zone. The input is whole seconds, so
    // SYSTEMTIME's millisecond precision loses nothing.
    if (!FileTimeToSystemTime(&utcFt, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return 0;
    FILETIME localFt{};
    if (!SystemTimeToFileTime(&local, &localFt))
        return 0;
    // Both values count from the same epoch, so their difference is the offset: 36000000000 ticks
    // are 3600 s, one hour east.
    return static_cast<std::int32_t>((fileTimeValue(localFt) - fileTimeValue(utcFt)) / 10000000);
}
} // namespace tolvarin::platform
