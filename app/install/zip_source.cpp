/*
 * Serves an archive's bytes by position, either from a caller's buffer or from an open file. Each
 * factory hides its concrete class behind a ZipSource pointer. The memory source checks bounds
 * itself, while the file source passes every call to the file it owns, and a failed open comes
 * back through the Result.
 */
#include "install/zip_source.h"

#include "platform/files/files.h"

#include <cstring>

namespace tolvarin::install {

namespace {
class MemorySource final : public ZipSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    Status readAt(std::uint64_t offset, char* out, std::size_t length) override {
        // Subtracting avoids a wrap in offset + length: with 10 bytes, offset 8 and length 4 fail
        // since 4 > 2, while offset 10 with length 0 passes.
        if (offset > bytes_.size() || length > bytes_.size() - offset)
            return Error{"lecture du zip : hors des données"};
        if (length > 0)
            std::memcpy(out, bytes_.data() + offset, length);
        return {};
    }

private:
    std::string_view bytes_;
};

class FileSource final : public ZipSource {
public:
    explicit FileSource(std::unique_ptr<platform::RandomAccessFile> file) : file_(std::move(file)) {}
    std::uint64_t size() const override { return file_->size(); }
    Status readAt(std::uint64_t offset, char* out, std::size_t length) override {
        return file_->readAt(offset, out, length);
    }

private:
    std::unique_ptr<platform::RandomAccessFile> file_;
};
} // namespace

std::unique_ptr<ZipSource> memoryZipSource(std::string_view bytes) {
    return std::make_unique<MemorySource>(bytes);
}

Result<std::unique_ptr<ZipSource>> fileZipSource(const std::string& path) {
    TOLVARIN_TRY_ASSIGN(auto file, platform::RandomAccessFile::open(path));
    return std::unique_ptr<ZipSource>(std::make_unique<FileSource>(std::move(file)));
}

} // namespace tolvarin::install
