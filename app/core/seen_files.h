#pragma once
// What the program learnt of files it looked at, kept in memory for the life of the process and never saved:
// a file found again with the same size and modification time (nanoseconds) is taken to hold the same bytes,
// and to be written by no one since the last look.
#include <cstdint>
#include <map>
#include <string>

namespace tolvarin::core {

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedUnixNanos = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The paths of one look with their stamps; the memory of the previous look compares against it.
using FileStamps = std::map<std::string, FileStamp>;

// The upload step's memory of one saved-variables file: it does not read every file at every light sync.
struct SeenFile {
    FileStamp stamp;
    // False when only the stamp was noted: the file did not qualify then (too young, a time in the future, a
    // size out of bounds) and was not read.
    bool read = false;
    bool shared = false; // the shareData flag reads true
    std::string digest;  // sha of the content when shared; never computed otherwise
};

struct SeenFiles {
    std::map<std::string, SeenFile> byPath; // the files of the last walk only
    std::uint64_t bytesRead = 0;            // saved-variables bytes read since the process started
};

} // namespace tolvarin::core
