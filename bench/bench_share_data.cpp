// Reads each file named and searches it for the shareData flag, as the upload step does:
// bench_share_data [--times] FILE... Prints how many files have the flag set to true. With --times it also
// prints, on standard error, the time the searches took alone beside that of std::string_view::find for the
// same key over the same bytes (the first-byte scan the search replaced), run after each search.
#include "platform/files/files.h"
#include "sync/share_data.h"

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace tolvarin;

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const bool times = argc > 1 && std::strcmp(argv[1], "--times") == 0;
    int shared = 0;
    std::string content;
    std::uint64_t bytes = 0;
    Clock::duration search{}, firstByte{};
    std::size_t sink = 0;
    for (int i = times ? 2 : 1; i < argc; ++i) {
        if (!platform::readFileInto(argv[i], content, 5u << 20).ok())
            continue;
        bytes += content.size();
        const auto start = Clock::now();
        if (sync::shareDataValue(content) == std::optional<std::string_view>("true"))
            ++shared;
        if (!times)
            continue;
        const auto searched = Clock::now();
        sink += std::string_view(content).find(R"(["shareData"])");
        firstByte += Clock::now() - searched;
        search += searched - start;
    }
    std::printf("%d\n", shared);
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    if (times)
        std::fprintf(stderr, "%.1f MB searched: shareDataValue %.1f ms, string_view::find %.1f ms (%zu)\n",
                     static_cast<double>(bytes) / 1e6, ms(search), ms(firstByte), sink % 10);
    return 0;
}
