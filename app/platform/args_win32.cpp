/*
 * Takes the arguments from the wide command line, since main's narrow ones can lose characters
 * outside the ANSI code page.
 */
#include "platform/args.h"
#include "platform/text_win32.h"

#include <windows.h>

#include <shellapi.h>

namespace tolvarin::platform {
std::vector<std::string> commandLineArgs(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(narrow(argv[i]));
    // The array and its strings are one block, so one call frees both.
    LocalFree(argv);
    return args;
}
} // namespace tolvarin::platform
