#pragma once
// White space trimming for texts read from game files.
#include <string_view>

// The text without white space at both ends: ASCII spaces, tabs, line ends, vertical tab, form feed, and the
// Unicode spaces (U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). A
// byte-order mark is not white space.
std::string_view trimSpace(std::string_view text);
