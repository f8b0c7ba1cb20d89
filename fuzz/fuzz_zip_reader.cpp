// Opens any bytes as a zip archive and reads every entry: no crash, no unbounded allocation, and an entry
// either reads to its declared length or ends in an error.
#include "install/zip_archive.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tolvarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto archive =
        install::ZipArchive::openMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!archive.ok())
        return 0;
    char buffer[4096];
    for (const install::ZipEntry& entry : archive.value()->entries()) {
        auto reader = archive.value()->openEntry(entry);
        if (!reader.ok())
            continue;
        std::uint64_t total = 0;
        // Deflate expands at most about 1,032 times; 64 MiB per entry bounds a run's time, not its memory.
        while (total < (64u << 20)) {
            auto got = reader.value()->read(buffer, sizeof buffer);
            if (!got.ok())
                break;
            if (*got == 0) {
                if (total != entry.size)
                    std::abort(); // a clean end must mean the declared length was produced
                break;
            }
            total += *got;
        }
    }
    return 0;
}
