#include "platform/processes/args.h"

namespace tolvarin::platform {
std::vector<std::string> commandLineArgs(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}
} // namespace tolvarin::platform
