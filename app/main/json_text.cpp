/*
 * Turns arbitrary bytes into a quoted JSON string that is itself valid UTF-8. Each position is
 * decoded first; a valid character is then escaped or copied whole, and an invalid byte is
 * replaced.
 */
#include "main/json_text.h"

#include <cstdio>

namespace {
std::size_t validUtf8Length(std::string_view s, std::size_t i, unsigned& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    unsigned min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0)
        len = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        len = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        len = 4, cp = b0 & 0x07, min = 0x10000;
    else
        return 0;
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values above U+10FFFF and surrogates, so the callers' copy of the
    // original bytes is well-formed.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}
} // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    char buf[16];
    for (std::size_t i = 0; i < text.size();) {
        unsigned cp = 0;
        const std::size_t len = validUtf8Length(text, i, cp);
        if (len == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        switch (cp) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            // JSON requires escapes only below 0x20. The angle brackets and & matter when the text
            // is placed in HTML, and U+2028 and U+2029 are line ends in older JavaScript.
            if (cp < 0x20 || cp == '<' || cp == '>' || cp == '&' || cp == 0x2028 || cp == 0x2029) {
                std::snprintf(buf, sizeof buf, "\\u%04x", cp);
                out += buf;
            } else {
                out.append(text.substr(i, len));
            }
        }
        i += len;
    }
    out += '"';
    return out;
}
