#pragma once
// Where a zip archive's bytes come from: memory (the guide addon, downloaded whole) or a file on disk (the
// Questie bundle, streamed to a temporary file). The archive reader sees only this interface.
#include "base/error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tolvarin::install {

class ZipSource {
public:
    virtual ~ZipSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly `length` bytes at `offset`; callers keep offset + length within size(). Safe from several
    // threads at once.
    virtual Status readAt(std::uint64_t offset, char* out, std::size_t length) = 0;
};

// A view of bytes that must outlive the source.
std::unique_ptr<ZipSource> memoryZipSource(std::string_view bytes);

Result<std::unique_ptr<ZipSource>> fileZipSource(const std::string& path);

} // namespace tolvarin::install
