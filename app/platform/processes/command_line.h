#pragma once
// Windows command lines: the one text that CreateProcessW hands to a program, built from separate arguments
// so that the program's CommandLineToArgvW (and the C runtime's own parser) gives back exactly those
// arguments. Pure string code, compiled and tested in both builds.
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform {
// One argument as it must appear after the program's name. Left as it is when it is not empty and holds no
// space, tab, line feed, vertical tab or double quote; otherwise enclosed in double quotes, with each double
// quote inside escaped by a backslash and the backslashes that come right before a double quote or before
// the closing quote doubled. Other backslashes and every non-ASCII character are kept as they are.
std::string quoteWindowsArgument(std::string_view argument);

// The program's path and the arguments, separated by single spaces. The first element of a command line is
// read by other rules (everything up to the next double quote, backslashes taken literally), so the path is
// always enclosed in double quotes as it is; a Windows path never holds a double quote.
std::string windowsCommandLine(std::string_view program, const std::vector<std::string>& arguments);

// The arguments alone, each quoted as above and separated by single spaces: the parameters that a start by
// the shell (ShellExecute) puts after the program's name.
std::string windowsArguments(const std::vector<std::string>& arguments);
} // namespace tolvarin::platform
