#pragma once
// UTF-8 decoding for the text writers (log verbs, JSON strings).
#include <cstddef>
#include <string_view>

namespace tolvarin::base {

// Decodes the sequence starting at text[i] into `cp` and returns its length in bytes, or 0 when the bytes
// there are not valid UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

} // namespace tolvarin::base
