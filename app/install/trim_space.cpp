/*
 * Narrows a UTF-8 view from both ends, one white-space character at a time. Nothing is copied, so
 * the result points into the caller's bytes and lives no longer than they do. The front is decoded
 * forwards, while the back tries the last one, two and three bytes as a single character.
 */
#include "install/trim_space.h"

#include <cstddef>
#include <cstdint>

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

// The length (1 to 3 bytes) of a white-space character starting at `at`, or 0 when there is none.
std::size_t spaceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::size_t left = text.size() - at;
    const std::uint8_t b0 = byte(at);
    if (b0 < 0x80)
        return isSpace(b0) ? 1 : 0;
    // The bytes C2 A0 give (2 << 6) | 0x20 = 0xA0, a space of length 2.
    if ((b0 & 0xE0) == 0xC0 && left >= 2 && (byte(at + 1) & 0xC0) == 0x80)
        return isSpace(static_cast<char32_t>(((b0 & 0x1F) << 6) | (byte(at + 1) & 0x3F))) ? 2 : 0;
    if ((b0 & 0xF0) == 0xE0 && left >= 3 && (byte(at + 1) & 0xC0) == 0x80 && (byte(at + 2) & 0xC0) == 0x80)
        return isSpace(static_cast<char32_t>(((b0 & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) |
                                             (byte(at + 2) & 0x3F)))
                   ? 3
                   : 0;
    // Stray continuation bytes, cut sequences and four-byte characters end here and count as text.
    return 0;
}

// The length of a white-space character ending right before `end`, or 0.
std::size_t spaceBefore(std::string_view text, std::size_t end) {
    // The length must match too: in " a", the try at two bytes finds a space of length 1, so the
    // "a" stays. For E3 80 80 only the try at three bytes succeeds, giving U+3000.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len)
        if (spaceAt(text, end - len) == len)
            return len;
    return 0;
}
} // namespace

std::string_view trimSpace(std::string_view text) {
    // spaceAt reads its first byte without a bounds test, so the view must not be empty.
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
