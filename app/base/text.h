#pragma once
// Text helpers that know nothing of the program: white-space trimming, signed decimals, and case folding for
// case-insensitive comparison (ASCII only, or the Unicode letters that file systems treat alike).
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::base {

// The text without white space at both ends: ASCII spaces, tabs, line ends, vertical tab, form feed, and the
// Unicode spaces (U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). A
// byte-order mark is not white space.
std::string_view trimSpace(std::string_view text);

// Signed decimal integers as version texts write them: an optional "+" or "-", then one or more ASCII digits
// and nothing else.
struct DecimalText {
    enum class Kind { Number, NotANumber, OutOfRange } kind;
    std::int64_t value; // the number; the nearest 64-bit limit when OutOfRange; 0 when NotANumber
};
DecimalText readDecimal(std::string_view text);

// Whether the text is one or more ASCII digits (0-9) and nothing else.
bool isAsciiDigits(std::string_view text);

// Whether the byte is an ASCII letter (A-Z, a-z).
bool isAsciiLetter(char c);

// ASCII letters folded to small letters; every other byte kept.
char asciiLower(char c);
std::string asciiLower(std::string_view text);
// Whether two texts are equal once their ASCII letters are folded.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Simple case folding of UTF-8 text: the capital letters of ASCII, Latin-1, Latin Extended-A and -B, Latin
// Extended Additional, Greek, Cyrillic, Armenian and the full-width Latin block become small letters;
// everything else, invalid UTF-8 included, is kept byte for byte.
std::string lowerText(std::string_view utf8);

} // namespace tolvarin::base
