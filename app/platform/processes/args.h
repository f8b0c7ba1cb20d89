#pragma once
// The command-line arguments after the program name, as UTF-8 texts.
#include <string>
#include <vector>

namespace tolvarin::platform {
// On Windows the arguments come from GetCommandLineW (argc/argv are ignored: they are in the ANSI code page).
std::vector<std::string> commandLineArgs(int argc, char** argv);
} // namespace tolvarin::platform
