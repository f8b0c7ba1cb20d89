// Reads each file named and searches it for the shareData flag, as the upload step does:
// bench_share_data FILE... Prints how many files have the flag set to true.
#include "platform/files.h"
#include "sync/share_data.h"

#include <cstdio>

using namespace tolvarin;

int main(int argc, char** argv) {
    int shared = 0;
    for (int i = 1; i < argc; ++i) {
        auto content = platform::readFile(argv[i], 5u << 20);
        if (content.ok() && sync::shareDataValue(content.value()) == std::optional<std::string_view>("true"))
            ++shared;
    }
    std::printf("%d\n", shared);
    return 0;
}
