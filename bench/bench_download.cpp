// Downloads a Questie archive from a local stand-in as the updater does and reports the process's memory:
//   bench_download BASE_ADDRESS ASSET_NAME SIZE DIGEST
// prints "ok" or the error, then the resident size before, the peak, and the peak's growth, in KiB.
#include "core/app.h"
#include "questie/download_questie.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tolvarin;

namespace {
long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_download BASE_ADDRESS ASSET_NAME SIZE DIGEST\n");
        return 2;
    }
    const std::string base = argv[1];
    const std::string dir = std::filesystem::temp_directory_path() / "tolvarin-bench-download";
    std::filesystem::create_directories(dir);
    auto app = core::newAppInDir(base, dir);
    app->githubWeb = base;
    const long before = statusKib("VmRSS:");

    auto path = questie::downloadQuestie(*app, base + "/Questie/Questie/releases/download/bench/" + argv[2],
                                         std::atoll(argv[3]), argv[4]);
    const long peak = statusKib("VmHWM:");
    std::printf("%s\n", path.ok() ? "ok" : path.error().message.c_str());
    std::printf("rss_before_kib %ld\npeak_kib %ld\ngrowth_kib %ld\n", before, peak, peak - before);
    if (path.ok())
        std::filesystem::remove(path.value());
    std::filesystem::remove_all(dir);
    return path.ok() ? 0 : 1;
}
