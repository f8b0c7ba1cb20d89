/*
 * Checks the UTF-8 helpers: decoding one sequence at an offset, walking a whole string, and
 * choosing short escapes. A decoded length of 0 is the sign of an invalid sequence. The walk hands
 * good sequences and bad bytes to separate callbacks, so a caller can treat damaged text without
 * losing its place.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvarin::base {

TEST(Utf8, DecodesValidSequencesOnly) {
    struct Case {
        std::string bytes;
        std::size_t len; // 0: not valid UTF-8
        char32_t cp;
    };
    // The valid rows sit on the edges of each length: 7F and 80, 7FF and 800, FFFF and 10000, then
    // the last code point 10FFFF. D7FF and E000 enclose the surrogates, which are refused.
    const Case cases[] = {
        {"A", 1, U'A'},
        {std::string(1, '\0'), 1, 0},
        {"\x7F", 1, 0x7F},
        {"\xC2\x80", 2, 0x80},
        {"\xC3\xA9", 2, U'é'},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xE2\x80\x99", 3, U'’'},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xEE\x80\x80", 3, 0xE000},
        {"\xEF\xBF\xBF", 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\x80", 0, 0},             // continuation byte first
        {"\xC0\x80", 0, 0},         // overlong
        {"\xC1\xBF", 0, 0},         // overlong
        {"\xE0\x9F\xBF", 0, 0},     // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0}, // overlong
        {"\xED\xA0\x80", 0, 0},     // surrogate
        {"\xED\xBF\xBF", 0, 0},     // surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0, 0},
        {"\xFF", 0, 0},
        {"\xC3", 0, 0},         // cut short at the end
        {"\xE2\x80", 0, 0},     // cut short at the end
        {"\xC3\x41", 0, 0},     // not a continuation byte
        {"\xE2\x80\xC0", 0, 0}, // not a continuation byte
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(decodeUtf8(c.bytes, 0, cp), c.len) << testing::PrintToString(c.bytes);
        // With length 0 the code point is not compared: callers must look at the length before
        // they use it.
        if (c.len != 0) {
            EXPECT_EQ(cp, c.cp) << testing::PrintToString(c.bytes);
        }
    }
    // The offset counts bytes: é starts at 1 and takes two.
    char32_t cp = 0;
    EXPECT_EQ(decodeUtf8("a\xC3\xA9", 1, cp), 2u);
    EXPECT_EQ(cp, U'é');
}

// A bad byte is reported singly and the walk goes on with the next one: after FF (255) the
// three-byte quote is still read whole. The final C3 (195) opens a sequence that the end cuts off,
// so it is bad too.
TEST(Utf8, WalksPointsAndBadBytes) {
    std::string walked;
    forEachCodePoint(
        "a\xC3\xA9\xFF\xE2\x80\x99\xC3",
        [&](char32_t cp, std::string_view bytes) {
            walked +=
                "U+" + std::to_string(static_cast<unsigned>(cp)) + "(" + std::to_string(bytes.size()) + ") ";
        },
        [&](unsigned char byte) { walked += "bad" + std::to_string(byte) + " "; });
    EXPECT_EQ(walked, "U+97(1) U+233(2) bad255 U+8217(3) bad195 ");
}

// An empty result means there is no short form. That includes control characters such as 0x01, so
// a caller must escape those some other way; '/' also stays bare.
TEST(Utf8, ShortEscapes) {
    struct Case {
        char32_t cp;
        const char* want;
    };
    const Case cases[] = {
        {U'"', "\\\""}, {U'\\', "\\\\"}, {U'\b', "\\b"}, {U'\f', "\\f"}, {U'\n', "\\n"}, {U'\r', "\\r"},
        {U'\t', "\\t"}, {U'/', ""},      {U'a', ""},     {0x01, ""},     {0x7F, ""},     {U'é', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortEscape(c.cp), c.want) << static_cast<unsigned>(c.cp);
}

} // namespace tolvarin::base
