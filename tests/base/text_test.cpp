/*
 * Covers text helpers that take UTF-8 bytes, which may be malformed: trimming, decimal parsing,
 * digit checks and two kinds of lower-casing. The ASCII helpers leave bytes above 0x7F alone,
 * while lowerText also folds accented Latin, Greek and Cyrillic letters. Invalid bytes are
 * expected to pass through unchanged.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tolvarin::base {

TEST(Text, TrimSpaceKeepsOtherBytes) {
    // C2 85 is U+0085, a two-byte white space character, so trimming has to work on whole
    // characters.
    EXPECT_EQ(trimSpace("\xC2\x85 a b\x0B\x0C"), "a b");
    EXPECT_EQ(trimSpace("\xE2\x80\x8A"
                        "x"
                        "\xE2\x80\x8B"),
              "x\xE2\x80\x8B");                     // U+200B is not a space
    // A lone A0 is not U+00A0, which is C2 A0 in UTF-8; trimming by single byte values would
    // damage such text.
    EXPECT_EQ(trimSpace("\xA0x\xC2"), "\xA0x\xC2"); // invalid bytes stay
    EXPECT_EQ(trimSpace(" \t\r\n"), "");
    EXPECT_EQ(trimSpace("\xC2\xA0\xE3\x80\x80x y\xE2\x80\xAF"), "x y");
    EXPECT_EQ(trimSpace("\xEF\xBB\xBF"
                        "x "),
              "\xEF\xBB\xBF"
              "x"); // a byte-order mark is not white space
}

TEST(Text, DecimalForms) {
    struct Case {
        const char* text;
        DecimalText::Kind kind;
        std::int64_t value;
    };
    using K = DecimalText::Kind;
    // A sign needs at least one digit after it, and leading zeros do not switch to octal. The
    // negative range reaches one further than the positive, so -9223372036854775808 is still a
    // Number. One step past either end gives OutOfRange with the value held at the nearest limit.
    const Case cases[] = {
        {"60", K::Number, 60},
        {"+60", K::Number, 60},
        {"-7", K::Number, -7},
        {"060", K::Number, 60},
        {"", K::NotANumber, 0},
        {"+", K::NotANumber, 0},
        {"-", K::NotANumber, 0},
        {"6_0", K::NotANumber, 0},
        {"60b", K::NotANumber, 0},
        {" 60", K::NotANumber, 0},
        {"0x10", K::NotANumber, 0},
        {"9223372036854775807", K::Number, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", K::Number, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", K::OutOfRange, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775809", K::OutOfRange, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        const DecimalText got = readDecimal(c.text);
        EXPECT_EQ(got.kind, c.kind) << c.text;
        EXPECT_EQ(got.value, c.value) << c.text;
    }
}

TEST(Text, AsciiDigitsOnly) {
    struct Case {
        std::string_view text;
        bool digits;
    };
    const Case cases[] = {
        {"0", true},   {"20270103", true}, {"", false},    {"12a", false},
        {"-1", false}, {" 1", false},      {"1.0", false}, {"\xd9\xa3", false}, // Arabic-Indic three
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAsciiDigits(c.text), c.digits) << c.text;
}

TEST(Text, AsciiCaseFoldsOnlyAsciiLetters) {
    EXPECT_EQ(asciiLower('A'), 'a');
    EXPECT_EQ(asciiLower('Z'), 'z');
    // '@' and '[' are the neighbours of 'A' and 'Z', which catches a range check that is off by
    // one.
    EXPECT_EQ(asciiLower('@'), '@');
    EXPECT_EQ(asciiLower('['), '[');
    EXPECT_EQ(asciiLower("WoW.EXE \xC3\x89T\xC3\x89"), "wow.exe \xC3\x89t\xC3\x89");
    EXPECT_TRUE(equalsIgnoringAsciiCase("Interface\\AddOns", "INTERFACE\\addons"));
    EXPECT_TRUE(equalsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9")); // É and é differ here
    EXPECT_FALSE(equalsIgnoringAsciiCase("abc", "abcd"));
    // '@' is 0x40 and '`' is 0x60: they differ by the same 0x20 as a letter's two cases, so
    // masking that bit without a letter check would make them equal.
    EXPECT_FALSE(equalsIgnoringAsciiCase("@", "`"));
}

TEST(Text, LowerText) {
    struct Case {
        const char* in;
        const char* want;
    };
    // The multiplication sign is U+00D7, in the midst of the accented capitals; adding 32 to it
    // would give U+00F7, the division sign. The Turkish dotted capital and dotless small i stay as
    // they are, and Ÿ maps down to ÿ at U+00FF.
    const Case cases[] = {
        {"C:\\Program Files (x86)\\World of Warcraft", "c:\\program files (x86)\\world of warcraft"},
        {"HÉLÈNE Œuvre ŸÅ", "hélène œuvre ÿå"},
        {"ŁÓDŹ Ĳ İ ı", "łódź ĳ İ ı"},
        {"ΑΘΗΝΑ МОСКВА ЁЖ", "αθηνα москва ёж"},
        {"×÷ß", "×÷ß"},
        {"\xff\xc3", "\xff\xc3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lowerText(c.in), c.want) << c.in;
}

} // namespace tolvarin::base
