#pragma once
// UTF-8 decoding and the shared escapes of the text writers (log verbs, JSON strings).
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvarin::base {

// Decodes the sequence starting at text[i] into `cp` and returns its length in bytes, or 0 when the bytes
// there are not valid UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

// Appends the UTF-8 bytes of code point `cp` (at most U+10FFFF; the caller replaces surrogates).
void appendUtf8(std::string& out, char32_t cp);

// Walks `text`: onPoint(code point, its bytes) for each valid sequence, onBadByte(byte) for each byte that
// starts none.
template <class OnPoint, class OnBadByte>
void forEachCodePoint(std::string_view text, OnPoint&& onPoint, OnBadByte&& onBadByte) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            onBadByte(static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        onPoint(cp, text.substr(i, len));
        i += len;
    }
}

// The backslash escape that quoted texts share for a double quote, a backslash, and the control characters
// \b \f \n \r \t; empty for any other code point.
std::string_view shortEscape(char32_t cp);

} // namespace tolvarin::base
