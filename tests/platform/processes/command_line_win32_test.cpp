// Command lines built by windowsCommandLine, split again by the system's own CommandLineToArgvW.
#include "platform/os/text_win32.h"
#include "platform/processes/command_line.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace tolvarin::platform {

namespace {
std::vector<std::string> splitBySystem(const std::string& commandLine) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(platform::widen(commandLine).c_str(), &count);
    if (argv == nullptr)
        return args;
    for (int i = 0; i < count; ++i)
        args.push_back(platform::narrow(argv[i]));
    LocalFree(argv);
    return args;
}
} // namespace

TEST(WindowsCommandLine, CommandLineToArgvWGivesBackEveryArgument) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"", "", ""},
        {"plain", "-NoProfile", "-Command"},
        {"a b", "a\tb", "two\nlines"},
        {"\"", "\"\"", "a\"b", "\"quoted\""},
        {"\\", "\\\\", "a\\", "a\\\\", "C:\\Program Files\\", "C:\\dir\\file"},
        {"a\\\"b", "a\\\\\"b", "\\\"", "\\\\\"", "x \\\" y"},
        {"Hélène O’Brien", "C:\\Users\\Hélène O’Brien\\AppData\\Local\\Programs\\Tolvarin\\"},
        {"$s = New-Object -ComObject WScript.Shell\n$l.TargetPath = 'C:\\A B\\x.exe'"},
        {"😀 \u2019 \u00e9", "end"},
    };
    const std::string program = "C:\\Users\\Hélène O’Brien\\Downloads\\TolvarinApp.exe";
    for (const std::vector<std::string>& arguments : cases) {
        const std::string line = platform::windowsCommandLine(program, arguments);
        std::vector<std::string> expected = {program};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(splitBySystem(line), expected) << line;
    }
}

} // namespace tolvarin::platform
