// PowerShell single-quoted literals: every quote character PowerShell accepts is doubled as itself.
#include "selfinstall/powershell_literal.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

TEST(PowershellLiteral, DoublesAllFiveQuoteCharacters) {
    struct Case {
        const char* value;
        const char* literal;
    };
    const Case cases[] = {
        {"", "''"},
        {"C:\\Users\\Hélène\\AppData\\Local\\Programs\\Tolvarin",
         "'C:\\Users\\Hélène\\AppData\\Local\\Programs\\Tolvarin'"},
        {"O'Brien", "'O''Brien'"},
        {"O\u2018Brien", "'O\u2018\u2018Brien'"},
        {"O\u2019Brien", "'O\u2019\u2019Brien'"},
        {"O\u201ABrien", "'O\u201A\u201ABrien'"},
        {"O\u201BBrien", "'O\u201B\u201BBrien'"},
        {"'\u2019", "'''\u2019\u2019'"},
        // A value that tries to close the literal and add a command stays one literal.
        {"x\u2019; Remove-Item -Recurse C:\\; \u2019",
         "'x\u2019\u2019; Remove-Item -Recurse C:\\; \u2019\u2019'"},
        // Double quotes and neighbours of the quote range are not quotes of a single-quoted literal.
        {"\"$env:x\" \u201C\u201D \u2017", "'\"$env:x\" \u201C\u201D \u2017'"},
        // A cut sequence is kept byte for byte.
        {"end\xE2\x80", "'end\xE2\x80'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(powershellLiteral(c.value), c.literal) << c.value;
}

} // namespace tolvarin::selfinstall
