#include "platform/os/handle_win32.h"
#include "platform/os/text_win32.h"
#include "platform/processes/args.h"

#include <windows.h>

#include <shellapi.h>

namespace tolvarin::platform {
std::vector<std::string> commandLineArgs(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    const LocalMemory<wchar_t*> argv(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!argv)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(narrow(argv.get()[i]));
    return args;
}
} // namespace tolvarin::platform
