#include "wow/lower_text.h"

#include <cstdint>

namespace {
char32_t lowerCodePoint(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs capitals and small letters on even/odd code points, except in the
        // 0x139-0x148 and 0x179-0x17E runs where the capital is odd; 0x130, 0x138, 0x149 and 0x17F stand
        // alone.
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return ((c % 2 == 1) == oddCapital) ? c + 1 : c;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2))
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::string lowerText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<std::uint8_t>(utf8[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(lowerCodePoint(b0));
            ++i;
            continue;
        }
        // Only two-byte sequences hold letters that change here (up to U+04FF).
        if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && i + 1 < utf8.size()) {
            const auto b1 = static_cast<std::uint8_t>(utf8[i + 1]);
            if ((b1 & 0xC0) == 0x80) {
                appendUtf8(out, lowerCodePoint(static_cast<char32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F))));
                i += 2;
                continue;
            }
        }
        out += utf8[i];
        ++i;
    }
    return out;
}
