// Runs light syncs, one after another in one process as the tray road does, over a data folder laid out by
// bench_sync_tree: bench_light_sync DATA [SYNCS] (default 3). For each sync prints its time, the
// saved-variables bytes the upload step read, and the bytes the process read through system calls (rchar of
// /proc/self/io, where there is one). Everything is already uploaded, so no request is made.
#include "core/app.h"
#include "tasks/sync_once.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace tolvarin;

namespace {
long long processBytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_light_sync DATA [SYNCS]\n");
        return 2;
    }
    const int syncs = argc > 2 ? std::atoi(argv[2]) : 3;
    // Port 9 (discard) on the loopback: nothing may be sent.
    std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", argv[1]);
    for (int i = 1; i <= syncs; ++i) {
        const std::uint64_t savedBefore = app->seenBytesRead();
        const long long before = processBytesRead();
        const auto start = std::chrono::steady_clock::now();
        tasks::syncOnce(*app, tasks::SyncKind::Light);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const long long after = processBytesRead();
        std::printf("light sync %d: %.1f ms, saved files read %llu bytes, process read %lld bytes\n", i, ms,
                    static_cast<unsigned long long>(app->seenBytesRead() - savedBefore),
                    before < 0 ? -1 : after - before);
    }
    return 0;
}
