#include "base/json_text.h"

#include "base/utf8.h"

#include <cstdio>

namespace tolvarin::base {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    forEachCodePoint(
        text,
        [&](char32_t cp, std::string_view bytes) {
            if (const std::string_view escape = shortEscape(cp); !escape.empty()) {
                out += escape;
            } else if (cp < 0x20 || cp == '<' || cp == '>' || cp == '&' || cp == 0x2028 || cp == 0x2029) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
                out += buf;
            } else {
                out.append(bytes);
            }
        },
        [&](unsigned char) { out += "\\ufffd"; });
    out += '"';
    return out;
}

} // namespace tolvarin::base
