/*
 * Trims, parses and folds text without depending on the locale. Trimming and lowerText decode
 * UTF-8 one character at a time, and treat a decoded length of zero as a byte that belongs to no
 * character. The ASCII helpers work on single bytes and leave those outside A-Z alone, so
 * multi-byte characters pass through them whole. The functions share no state.
 */
#include "base/text.h"

#include "base/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tolvarin::base {

namespace {
bool isSpace(char32_t c) {
    switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// The length of a white-space character starting at `at`, or 0 when there is none.
std::size_t spaceAt(std::string_view text, std::size_t at) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(text, at, cp);
    return len != 0 && isSpace(cp) ? len : 0;
}

// The length of a white-space character ending right before `end`, or 0.
std::size_t spaceBefore(std::string_view text, std::size_t end) {
    // The white-space characters known to isSpace lie below U+10000 and take at most three bytes.
    // The decoded length must equal the step back, so that the character ends exactly at `end`:
    // U+00A0 (C2 A0) is found at length 2.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len)
        if (spaceAt(text, end - len) == len)
            return len;
    return 0;
}
} // namespace

// Returns a view into the caller's text, so that text must outlive the result. Text that is all
// white space is used up by the first loop.
std::string_view trimSpace(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = spaceAt(text, 0);
        if (n == 0)
            break;
        text.remove_prefix(n);
    }
    while (!text.empty()) {
        const std::size_t n = spaceBefore(text, text.size());
        if (n == 0)
            break;
        text.remove_suffix(n);
    }
    return text;
}

// The sign is taken off first and the digits are gathered unsigned, because the magnitude of the
// negative limit, 2^63, does not fit in a signed 64-bit integer. A sign with no digits after it is
// not a number.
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
    for (const char c : text) {
        if (c < '0' || c > '9')
            return {DecimalText::Kind::NotANumber, 0};
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the magnitude never passes 2^63 = 9223372036854775808.
        // After 922337203685477580, a digit 8 gives the bound 922337203685477580 and is accepted;
        // a digit 9 gives 922337203685477579 and sets overflow.
        if (!overflow && magnitude > (kLimit - digit) / 10)
            overflow = true;
        // After an overflow the loop goes on reading, since a later character that is no digit
        // must still make the whole text NotANumber rather than OutOfRange.
        if (!overflow)
            magnitude = magnitude * 10 + digit;
    }
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    if (overflow || (!negative && magnitude == kLimit))
        return {DecimalText::Kind::OutOfRange, negative ? kMin : kMax};
    // The magnitude 2^63 is answered with kMin directly, as negating it in signed arithmetic would
    // overflow.
    if (negative)
        return {DecimalText::Kind::Number,
                magnitude == kLimit ? kMin : -static_cast<std::int64_t>(magnitude)};
    return {DecimalText::Kind::Number, static_cast<std::int64_t>(magnitude)};
}

bool isAsciiDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different lengths can never be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

namespace {
// Blocks where capitals and small letters alternate on even and odd code points.
bool inEvenOddBlock(char32_t c) {
    // The ranges break off where the pairing does: U+0138 and U+0149 have no partner here, and
    // between them the capitals fall on odd code points, which foldCodePoint handles apart.
    return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1A0 && c <= 0x1A5) ||
           (c >= 0x1DE && c <= 0x1EF) || (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233) ||
           (c >= 0x3D8 && c <= 0x3EF) || (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) ||
           (c >= 0x4D0 && c <= 0x52F) || (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF);
}

// Gives the small letter of a capital, and any other code point unchanged. The order of the tests
// matters where ranges overlap.
char32_t foldCodePoint(char32_t c) {
    // U+00D7 is the multiplication sign, in the middle of the Latin-1 capitals, and must not turn
    // into the division sign U+00F7.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c < 0x100)
        return c;
    // Must come before the block test: U+0130 is even and inside the first block, which would turn
    // it into U+0131, a different letter.
    if (c == 0x130) // the dotted capital I has no simple small form
        return c;
    if (inEvenOddBlock(c))
        return c % 2 == 0 ? c + 1 : c;
    // Latin Extended-A runs whose capitals are odd.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? c + 1 : c;
    // The small form of this capital lies back in Latin-1, outside the alternating pairs around
    // it.
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x1CD && c <= 0x1DC))
        return c % 2 == 1 ? c + 1 : c;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    // U+03A2 is an unassigned gap in the Greek capitals; 0x20 further on stands the final sigma,
    // U+03C2.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x531 && c <= 0x556)
        return c + 0x30;
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 0x20;
    return c;
}

} // namespace

std::string lowerText(std::string_view utf8) {
    std::string out;
    // The folds keep the encoded length (U+00C9 and U+00E9 take two bytes each), so this reserve
    // covers the whole result.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(utf8, i, cp);
        // An undecodable byte is copied and skipped alone, so decoding can pick up again at the
        // very next byte.
        if (len == 0) {
            out += utf8[i];
            ++i;
            continue;
        }
        const char32_t folded = foldCodePoint(cp);
        if (folded == cp)
            out.append(utf8.substr(i, len));
        else
            appendUtf8(out, folded);
        i += len;
    }
    return out;
}

} // namespace tolvarin::base
