// Windows command-line quoting as pure text; the Windows build also feeds these lines to the system's own
// parser (command_line_win32_test.cpp).
#include "platform/processes/command_line.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
struct QuoteCase {
    const char* argument;
    const char* quoted;
};

const QuoteCase kQuoteCases[] = {
    {"plain", "plain"},
    {"-NoProfile", "-NoProfile"},
    {"", "\"\""},
    {"a b", "\"a b\""},
    {"a\tb", "\"a\tb\""},
    {"a\nb", "\"a\nb\""},
    {"a\"b", "\"a\\\"b\""},
    {"\"", "\"\\\"\""},
    // Backslashes are literal unless a quote follows them.
    {"C:\\dir\\file", "C:\\dir\\file"},
    {"C:\\dir\\", "C:\\dir\\"},
    {"a\\\\b c", "\"a\\\\b c\""},
    // n backslashes before a quote become 2n + 1, before the closing quote 2n.
    {"a\\\"b", "\"a\\\\\\\"b\""},
    {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
    {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
    {"C:\\Program Files\\\\", "\"C:\\Program Files\\\\\\\\\""},
    {"Hélène O’Brien", "\"Hélène O’Brien\""},
    {"Hélène", "Hélène"},
};

class QuoteArgument : public ::testing::TestWithParam<QuoteCase> {};
} // namespace

TEST_P(QuoteArgument, QuotesOnlyWhatTheParserWouldSplitOrStrip) {
    EXPECT_EQ(platform::quoteWindowsArgument(GetParam().argument), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Table, QuoteArgument, ::testing::ValuesIn(kQuoteCases));

TEST(WindowsCommandLine, QuotesTheProgramAsItIsAndJoinsWithSpaces) {
    EXPECT_EQ(platform::windowsCommandLine("C:\\Windows\\notepad.exe", {}), "\"C:\\Windows\\notepad.exe\"");
    EXPECT_EQ(platform::windowsCommandLine("C:\\Users\\Hélène O’Brien\\Programs\\TolvarinApp.exe",
                                           {"", "a b", "-x", "end\\"}),
              "\"C:\\Users\\Hélène O’Brien\\Programs\\TolvarinApp.exe\" \"\" \"a b\" -x end\\");
}

TEST(WindowsCommandLine, ArgumentsAloneForAStartByTheShell) {
    EXPECT_EQ(platform::windowsArguments({}), "");
    EXPECT_EQ(platform::windowsArguments({""}), "\"\"");
    EXPECT_EQ(platform::windowsArguments({"-api", "https://example.test/a b", "Hélène O’Brien", "", "end\\"}),
              "-api \"https://example.test/a b\" \"Hélène O’Brien\" \"\" end\\");
}

} // namespace tolvarin::platform
