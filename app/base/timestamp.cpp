/*
 * Converts between instants, calendar dates and RFC 3339 text by integer arithmetic alone, in the
 * proleptic Gregorian calendar. An instant is held as UTC seconds plus nanoseconds, and its offset
 * matters only when a date is shown: civil() adds it before splitting off the days, and
 * parseRfc3339 subtracts it after joining them. Both go through the pair daysFromCivil and
 * civilFromDays, which must stay exact inverses. Nothing is shared between calls, so they need no
 * order.
 */
#include "base/timestamp.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tolvarin::base {

std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from 1 March, so January and February belong to the year before and a leap
    // day falls at the year's end. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down: -1 gives
    // era -1 and yoe 399, never a negative yoe.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Five months from March on have 153 days (31, 30, 31, 30, 31); the formula gives the days
    // before each month, such as 31 for April.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The leap days are taken out before dividing by 365. The last term serves only the final day
    // of the era: doe 146096 gives 145999 / 365 = 399, where 146000 would give a year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so doy 306 gives mp 10, which is January, and day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2);
}

bool later(const Timestamp& a, const Timestamp& b) {
    // Offsets are left out: the same instant in two zones is later in neither order, though ==
    // tells the two apart.
    return a.unixSeconds != b.unixSeconds ? a.unixSeconds > b.unixSeconds : a.nanos > b.nanos;
}

std::int64_t boundedNanos(std::int64_t units, std::int64_t nanosPerUnit, std::int64_t extra) {
    std::int64_t product = 0;
    std::int64_t sum = 0;
    // On overflow the sign of the true result is that of the product, since a sum can only
    // overflow when both parts share a sign. 10'000'000'000 seconds at 1'000'000'000 each thus
    // become kNanosBound.
    if (__builtin_mul_overflow(units, nanosPerUnit, &product) || __builtin_add_overflow(product, extra, &sum))
        return (units < 0) == (nanosPerUnit < 0) ? kNanosBound : -kNanosBound;
    return std::clamp(sum, -kNanosBound, kNanosBound);
}

std::int64_t unixNanos(const Timestamp& t) {
    return boundedNanos(t.unixSeconds, 1'000'000'000, t.nanos);
}

CivilTime Timestamp::civil() const {
    const std::int64_t local = unixSeconds + offsetSeconds;
    std::int64_t days = local / 86400;
    std::int64_t secs = local % 86400;
    // Before 1970 the remainder is negative and a day is borrowed: -1 gives day -1 and 86399
    // seconds, 1969-12-31 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    CivilTime c{};
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

std::string rfc3339(const Timestamp& t) {
    const CivilTime c = t.civil();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(c.year), c.month,
                  c.day, c.hour, c.minute, c.second);
    std::string out = buf;
    if (t.nanos != 0) {
        std::snprintf(buf, sizeof buf, ".%09d", t.nanos);
        std::string fraction = buf;
        // Ends before the dot because nanos is not zero here: 500000000 is written as .5.
        while (fraction.back() == '0')
            fraction.pop_back();
        out += fraction;
    }
    if (t.offsetSeconds == 0) {
        out += 'Z';
    } else {
        // The sign is written apart, so hours and minutes come from the absolute value: -5400
        // gives -01:30.
        const int off = t.offsetSeconds < 0 ? -t.offsetSeconds : t.offsetSeconds;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", t.offsetSeconds < 0 ? '-' : '+', off / 3600,
                      off / 60 % 60);
        out += buf;
    }
    return out;
}

namespace {
bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // The position moves only once all digits are read.
    pos += count;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}
} // namespace

std::optional<Timestamp> parseRfc3339(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') || !readDigits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, day))
        return std::nullopt;
    if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't'))
        return std::nullopt;
    ++pos;
    if (!readDigits(text, pos, 2, hour) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, second))
        return std::nullopt;
    static constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table. February is allowed 29 days here; the leap
    // year test below refuses the 29th in years such as 1900.
    if (month < 1 || month > 12 || day < 1 || day > kDaysIn[month - 1] || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap)
        return std::nullopt;
    std::int32_t nanos = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits past the ninth are consumed but dropped, so the fraction is cut, not rounded,
            // and nanos stays below one billion.
            if (digits < 9)
                nanos = nanos * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0)
            return std::nullopt;
        // Short fractions are scaled up to nanoseconds: .5 becomes 500000000.
        for (int i = digits; i < 9; ++i)
            nanos *= 10;
    }
    std::int32_t offset = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos] == '-';
        ++pos;
        int oh = 0, om = 0;
        if (!readDigits(text, pos, 2, oh) || !expect(text, pos, ':') || !readDigits(text, pos, 2, om) ||
            oh > 23 || om > 59)
            return std::nullopt;
        offset = (oh * 3600 + om * 60) * (negative ? -1 : 1);
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    // The fields are local time, so the offset is subtracted: 01:00:00+01:00 on 1970-01-01 gives
    // 3600 - 3600 = 0.
    const std::int64_t local = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return Timestamp{local - offset, nanos, offset};
}

} // namespace tolvarin::base
