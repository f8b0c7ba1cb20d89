/*
 * Pins the text that format and quote produce: each table row pairs a call or an input with its
 * exact expected text, and a loop compares the two.
 */
#include "base/format.h"

#include <gtest/gtest.h>

namespace tolvarin::base {

// An argument that is not supplied shows up in the text as %!s(MISSING) instead of failing, and
// 64-bit values print whole, signed or unsigned.
TEST(Format, Verbs) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {format("client : %s (%d fichier(s) Tolvarin.lua, dev=%v)", "C:\\WoW\\_classic_", 2, true),
         "client : C:\\WoW\\_classic_ (2 fichier(s) Tolvarin.lua, dev=true)"},
        {format("%t %t", true, false), "true false"},
        {format("envoi échoué : %v", Error{"HTTP 500 : boom"}), "envoi échoué : HTTP 500 : boom"},
        {format("%d / %d octets", std::int64_t{-5}, std::uint64_t{524288000}), "-5 / 524288000 octets"},
        {format("100%% %s", "fait"), "100% fait"},
        {format("%s et %s", "un"), "un et %!s(MISSING)"},
        {format("Tolvarin %q", ""), "Tolvarin \"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Format, QuoteEscapes) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"2.1.0", "\"2.1.0\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {std::string("\x01\x7f", 2), "\"\\x01\\x7f\""},
        {"Hélène O’Brien ⚠", "\"Hélène O’Brien ⚠\""},
        {"\xff", "\"\\xff\""},
        {"\xc2\x85", "\"\\u0085\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote(c.in), c.want) << c.in;
}

} // namespace tolvarin::base
