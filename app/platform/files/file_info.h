#pragma once
// A file's size and last modification time, following links.
#include "base/error.h"

#include <cstdint>

namespace tolvarin::platform {
struct FileInfo {
    std::uint64_t size = 0;
    std::int64_t modifiedUnixNanos = 0; // nanoseconds since 1970-01-01 UTC
    bool isFolder = false;
};

Result<FileInfo> fileInfo(const std::string& path);
} // namespace tolvarin::platform
