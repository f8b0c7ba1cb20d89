#pragma once
// Whole-file reads and writes with bounded sizes and error texts that name the file.
#include "platform/error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// Reads the file's bytes, at most `limit` of them (what follows is not read).
Result<std::string> readFile(const std::string& path, std::uint64_t limit = kNoLimit);

// Creates or truncates the file and writes all of `data`. `mode` applies where the system has modes
// (0644 data, 0755 executables, 0666 extracted files); on Windows the file is simply not read-only.
Status writeFile(const std::string& path, std::string_view data, unsigned mode = 0644);

// Renames `from` to `to`, replacing an existing file `to` (a move within one volume).
Status renameReplace(const std::string& from, const std::string& to);
} // namespace platform

#include <memory>

namespace platform {
// A file opened once for appending whole records (the log). Each write() is one system call, so lines
// written by one process never tear.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    virtual bool write(std::string_view data) = 0;
    // Opens or creates the file for appending; null when that fails.
    static std::unique_ptr<AppendFile> open(const std::string& path, unsigned mode = 0644);
};
} // namespace platform
