#pragma once
// Substring search over large buffers, such as a 5 MiB saved-variables file searched for one short key.
#include <cstddef>
#include <string_view>

namespace tolvarin::base {

// The offset of the first `needle` in `haystack` at or after `from`; npos when there is none (an empty needle
// is found at `from` when `from` lies within the haystack). memchr runs to the needle's least common byte
// (capital letters are rare in text and Lua data; quotes, brackets, small letters and digits are not) and
// each hit is compared in full, so a scan stops only where that byte stands; std::string_view::find stops at
// every occurrence of the first byte, every "[" of a Lua file. The same code on every system: the Windows C
// runtime has no memmem, and glibc's is no faster on such text. Never slower than a first-byte scan; meant
// for short needles (a hit costs at most the needle's length).
std::size_t findBytes(std::string_view haystack, std::string_view needle, std::size_t from = 0);

} // namespace tolvarin::base
