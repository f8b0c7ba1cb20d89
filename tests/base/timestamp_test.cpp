/*
 * Checks the conversions between a timestamp, RFC 3339 text, civil dates and nanosecond counts. A
 * Timestamp holds Unix seconds, nanoseconds and a zone offset in seconds; the offset changes how
 * the time is displayed but not which instant it is. Nanoseconds count forward even before 1970,
 * and results too large for the nanosecond range are held at a bound.
 */
#include "base/timestamp.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tolvarin::base {

TEST(Timestamp, Rfc3339Times) {
    struct Case {
        Timestamp t;
        std::string text;
    };
    // A default Timestamp is the start of year 1, distinct from the 1970 epoch. Fractions lose
    // their trailing zeros, so 500000000 ns prints as .5, and a whole second prints no fraction.
    // 951782400 is midnight UTC on 29 February 2000; the offset of 7200 shows it as 02:00 with
    // +02:00.
    const Case cases[] = {
        {Timestamp{}, "0001-01-01T00:00:00Z"},
        {Timestamp{0, 0, 0}, "1970-01-01T00:00:00Z"},
        {Timestamp{0, 1, 0}, "1970-01-01T00:00:00.000000001Z"},
        {Timestamp{0, 500000000, 0}, "1970-01-01T00:00:00.5Z"},
        {Timestamp{951782400, 0, 7200}, "2000-02-29T02:00:00+02:00"},
        {Timestamp{1767225599, 0, -3600}, "2025-12-31T22:59:59-01:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rfc3339(c.t), c.text);
        const auto parsed = parseRfc3339(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.t) << c.text;
    }
    // Refused in turn: empty text, month 13, 29 February in a common year, a space for the T, no
    // zone, a point without digits, and text after the zone.
    for (const char* bad : {"", "2025-13-01T00:00:00Z", "2025-02-29T00:00:00Z", "2025-01-01 00:00:00Z",
                            "2025-01-01T00:00:00", "2025-01-01T00:00:00.Z", "2025-01-01T00:00:00Zjunk"})
        EXPECT_FALSE(parseRfc3339(bad)) << bad;
}

TEST(Timestamp, CivilDatesAndDays) {
    struct Case {
        std::int64_t year;
        int month, day;
        std::int64_t days;
    };
    // Days count from 1970-01-01 and go negative before it. 2000 is a leap year, so 29 February is
    // 11016 and 1 March 11017; the 1900 row lies just after a February without a 29th.
    const Case cases[] = {
        {1970, 1, 1, 0},      {1969, 12, 31, -1},    {2000, 2, 29, 11016}, {2000, 3, 1, 11017},
        {1900, 3, 1, -25508}, {2024, 12, 31, 20088}, {1, 1, 1, -719162},   {9999, 12, 31, 2932896},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
        std::int64_t year = 0;
        int month = 0, day = 0;
        // Each row is also converted back, so the two functions are held to be inverses.
        civilFromDays(c.days, year, month, day);
        EXPECT_EQ(year, c.year) << c.days;
        EXPECT_EQ(month, c.month) << c.days;
        EXPECT_EQ(day, c.day) << c.days;
    }
}

TEST(Timestamp, CivilTimeIsInTheTimestampsOwnZone) {
    // One second before 29 February 2000 in UTC, chosen so that a small offset can change the day.
    const CivilTime utc = Timestamp{951782399, 0, 0}.civil();
    EXPECT_EQ(utc.year, 2000);
    EXPECT_EQ(utc.month, 2);
    EXPECT_EQ(utc.day, 28);
    EXPECT_EQ(utc.hour, 23);
    EXPECT_EQ(utc.minute, 59);
    EXPECT_EQ(utc.second, 59);
    // The same instant seen from UTC-05:30 and UTC+01:00.
    const CivilTime west = Timestamp{951782399, 0, -5 * 3600 - 30 * 60}.civil();
    EXPECT_EQ(west.day, 28);
    EXPECT_EQ(west.hour, 18);
    EXPECT_EQ(west.minute, 29);
    // An hour added to 23:59:59 crosses midnight, into the leap day.
    const CivilTime east = Timestamp{951782399, 0, 3600}.civil();
    EXPECT_EQ(east.day, 29);
    EXPECT_EQ(east.hour, 0);
    EXPECT_TRUE(Timestamp{}.isZero());
    // A single nanosecond past the zero time already counts as set.
    EXPECT_FALSE((Timestamp{Timestamp::kZeroUnixSeconds, 1, 0}).isZero());
}

TEST(Timestamp, LaterComparesInstantsNotZones) {
    struct Case {
        Timestamp a, b;
        bool later;
    };
    // Seconds decide first, then nanoseconds, so 100 s beats 99 s and 999999999 ns. Equal instants
    // are not later than one another, and the zero time precedes 1970.
    const Case cases[] = {
        {Timestamp{100, 0, 0}, Timestamp{99, 999999999, 0}, true},
        {Timestamp{100, 1, 0}, Timestamp{100, 0, 0}, true},
        {Timestamp{100, 0, 0}, Timestamp{100, 0, 0}, false},
        {Timestamp{100, 0, 0}, Timestamp{100, 1, 0}, false},
        {Timestamp{99, 999999999, 0}, Timestamp{100, 0, 0}, false},
        {Timestamp{100, 0, 7200}, Timestamp{100, 0, -3600}, false}, // one instant seen from two zones
        {Timestamp{100, 0, -3600}, Timestamp{99, 0, 7200}, true},
        {Timestamp{0, 0, 0}, Timestamp{}, true},
        {Timestamp{}, Timestamp{0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(later(c.a, c.b), c.later) << rfc3339(c.a) << " after " << rfc3339(c.b);
}

TEST(Timestamp, UnixNanos) {
    EXPECT_EQ(unixNanos(Timestamp{0, 0, 0}), 0);
    // The 3600 offset adds nothing: 1 s and 5 ns give 1000000005.
    EXPECT_EQ(unixNanos(Timestamp{1, 5, 3600}), 1000000005);
    // One second back and 999999999 ns forward leaves -1.
    EXPECT_EQ(unixNanos(Timestamp{-1, 999999999, 0}), -1);
    // Held to 2^62 - 1 ns either side of 1970 (2116-02-20T23:53:38.427387903Z), so that two times subtract
    // without overflow: at the bound, one past it, and the last nanosecond a signed 64-bit count holds.
    EXPECT_EQ(unixNanos(Timestamp{4611686018, 427387903, 0}), 4611686018427387903);
    EXPECT_EQ(unixNanos(Timestamp{4611686018, 427387904, 0}), 4611686018427387903);
    EXPECT_EQ(unixNanos(Timestamp{9223372036, 854775807, 0}), 4611686018427387903);
    // -4611686019 s plus 572612097 ns is exactly the lower bound; one nanosecond less would pass
    // it and is held there.
    EXPECT_EQ(unixNanos(Timestamp{-4611686019, 572612097, 0}), -4611686018427387903);
    EXPECT_EQ(unixNanos(Timestamp{-4611686019, 572612096, 0}), -4611686018427387903);
}

TEST(Timestamp, BoundedNanosNeverOverflows) {
    struct Case {
        std::int64_t units, perUnit, extra, want;
    };
    // The result is units * perUnit + extra, held to the same bounds as unixNanos. Both steps can
    // overflow: the FILETIME row's product, about -1.16e19, is already below the 64-bit minimum,
    // whereas 9223372036 * 1,000,000,000 still fits and adding INT64_MAX to it would not.
    const Case cases[] = {
        {0, 100, 0, 0},
        {17'000'000'000'000'000, 100, 0, 1'700'000'000'000'000'000},
        // A zero FILETIME, 1601-01-01, counted from 1970 in 100 ns steps.
        {-116444736000000000, 100, 0, -4611686018427387903},
        {INT64_MAX, 100, 0, 4611686018427387903},
        {INT64_MIN, 1'000'000'000, 999'999'999, -4611686018427387903},
        {INT64_MAX / 1'000'000'000, 1'000'000'000, INT64_MAX, 4611686018427387903},
        {-1, 1'000'000'000, 999'999'999, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundedNanos(c.units, c.perUnit, c.extra), c.want) << c.units << " * " << c.perUnit;
}

} // namespace tolvarin::base
