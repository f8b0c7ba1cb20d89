// Reads each file named and searches it for the shareData flag, as the upload step does:
// bench_share_data FILE... Prints how many files have the flag set to true.
#include "platform/files.h"
#include "sync/share_data.h"

#include <cstdio>

using namespace tolvarin;

int main(int argc, char** argv) {
    int shared = 0;
    std::string content;
    for (int i = 1; i < argc; ++i) {
        if (platform::readFileInto(argv[i], content, 5u << 20).ok() &&
            sync::shareDataValue(content) == std::optional<std::string_view>("true"))
            ++shared;
    }
    std::printf("%d\n", shared);
    return 0;
}
