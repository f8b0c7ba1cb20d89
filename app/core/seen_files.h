#pragma once
// What the upload step learnt of the saved-variables files it read, kept in memory for the life of the
// process and never saved: a file found again with the same size and modification time (nanoseconds) is
// taken to hold the same bytes, so the long-running program does not read every file at every light sync.
#include <cstdint>
#include <map>
#include <string>

namespace tolvarin::core {

struct SeenFile {
    std::uint64_t size = 0;
    std::int64_t modifiedUnixNanos = 0;
    bool shared = false; // the shareData flag reads true
    std::string digest;  // sha of the content when shared; never computed otherwise
};

struct SeenFiles {
    std::map<std::string, SeenFile> byPath; // the files of the last walk only
    std::uint64_t bytesRead = 0;            // saved-variables bytes read since the process started
};

} // namespace tolvarin::core
