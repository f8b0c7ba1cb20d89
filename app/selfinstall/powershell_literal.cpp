#include "selfinstall/powershell_literal.h"

namespace tolvarin::selfinstall {

namespace {
// The typographic single quotes U+2018 to U+201B are E2 80 98 to E2 80 9B in UTF-8. E2 only ever starts a
// character, so a byte scan cannot mistake the tail of another character for one of them.
bool typographicQuoteAt(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
           static_cast<unsigned char>(text[i + 1]) == 0x80 &&
           static_cast<unsigned char>(text[i + 2]) >= 0x98 && static_cast<unsigned char>(text[i + 2]) <= 0x9B;
}
} // namespace

std::string powershellLiteral(std::string_view utf8) {
    std::string out = "'";
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\'') {
            out += "''";
            ++i;
        } else if (typographicQuoteAt(utf8, i)) {
            const std::string_view quote = utf8.substr(i, 3);
            out += quote;
            out += quote;
            i += 3;
        } else {
            out += utf8[i];
            ++i;
        }
    }
    out += '\'';
    return out;
}

} // namespace tolvarin::selfinstall
