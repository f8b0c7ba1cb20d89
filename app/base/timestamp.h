#pragma once
// A point in time with the zone offset it was taken in, and its RFC 3339 text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin::base {

struct CivilTime {
    std::int64_t year;
    int month, day, hour, minute, second;
};

struct Timestamp {
    // The zero point in time: 0001-01-01T00:00:00Z, the state of "never".
    static constexpr std::int64_t kZeroUnixSeconds = -62135596800LL;

    std::int64_t unixSeconds = kZeroUnixSeconds;
    std::int32_t nanos = 0;
    std::int32_t offsetSeconds = 0; // the zone the time was taken in; 0 is UTC

    bool isZero() const { return unixSeconds == kZeroUnixSeconds && nanos == 0; }
    // Date and time of day in the timestamp's own zone.
    CivilTime civil() const;

    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// True when `a` is a later instant than `b`, whatever the zones they were taken in.
bool later(const Timestamp& a, const Timestamp& b);

// Times in nanoseconds since 1970-01-01 UTC (file times, the wall clock's) are held to within kNanosBound of
// 1970, about the years 1824 to 2116: a time that a system reports far out (a zero FILETIME, a clock set to
// the year 2300) neither overflows when it is converted nor when two such times are subtracted for an age.
inline constexpr std::int64_t kNanosBound = (std::int64_t{1} << 62) - 1;

// units * nanosPerUnit + extra, held to [-kNanosBound, kNanosBound].
std::int64_t boundedNanos(std::int64_t units, std::int64_t nanosPerUnit, std::int64_t extra);

// Nanoseconds since 1970-01-01 UTC, as file times are given (boundedNanos).
std::int64_t unixNanos(const Timestamp& t);

// RFC 3339 with the fraction trimmed to its last non-zero digit and the offset, or Z for UTC.
std::string rfc3339(const Timestamp& t);
std::optional<Timestamp> parseRfc3339(std::string_view text);

// Days since 1970-01-01 for a civil date, and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

} // namespace tolvarin::base
