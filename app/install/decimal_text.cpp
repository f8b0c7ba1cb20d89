/*
 * Reads a signed 64-bit decimal by building its magnitude unsigned and applying the sign last.
 */
#include "install/decimal_text.h"

#include <limits>

DecimalText readDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return {DecimalText::Kind::NotANumber, 0};
    // Accumulate the magnitude; 2^63 is the largest one that fits (as the negative limit).
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    // The scan goes on after an overflow, so a long run of digits followed by a letter is still
    // NotANumber.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return {DecimalText::Kind::NotANumber, 0};
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the magnitude never passes 2^63: after 922337203685477580 a
        // digit 8 still fits, a 9 overflows.
        if (!overflow && magnitude > (kLimit - digit) / 10)
            overflow = true;
        if (!overflow)
            magnitude = magnitude * 10 + digit;
    }
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    if (overflow || (!negative && magnitude == kLimit))
        return {DecimalText::Kind::OutOfRange, negative ? kMin : kMax};
    // The magnitude 2^63 has no positive int64_t to negate, so it maps straight to the minimum.
    if (negative)
        return {DecimalText::Kind::Number,
                magnitude == kLimit ? kMin : -static_cast<std::int64_t>(magnitude)};
    return {DecimalText::Kind::Number, static_cast<std::int64_t>(magnitude)};
}
