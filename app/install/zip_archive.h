#pragma once
// A read-only zip archive: its central directory in archive order, and each entry's data streamed through
// zlib with the entry's length and CRC-32 checked at its end. Every offset and length read from the archive
// is checked against its size before use, and memory never grows with what the archive claims, only with
// what it holds.
#include "base/error.h"
#include "install/zip_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::install {

struct ZipEntry {
    std::string name;         // as stored, with '/' separators
    bool isDirectory = false; // marked as a folder by its attributes, or its name ends in '/'
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0; // uncompressed
    std::uint64_t localHeaderOffset = 0;
};

class ZipEntryReader {
public:
    virtual ~ZipEntryReader() = default;
    // Reads up to `length` (> 0) bytes; 0 at the end of the entry. The entry's last bytes are handed out only
    // after its length, CRC-32 and data descriptor have been checked, so a damaged entry read to its end
    // always ends in an error.
    virtual Result<std::size_t> read(char* buffer, std::size_t length) = 0;
};

class ZipArchive {
public:
    static Result<std::unique_ptr<ZipArchive>> open(std::unique_ptr<ZipSource> source);
    // The bytes must outlive the archive.
    static Result<std::unique_ptr<ZipArchive>> openMemory(std::string_view bytes);
    static Result<std::unique_ptr<ZipArchive>> openFile(const std::string& path);

    const std::vector<ZipEntry>& entries() const { return entries_; }

    // Encrypted entries and compression methods other than stored and deflated are refused here. Readers may
    // be opened and used from several threads at once; each reader belongs to one thread.
    Result<std::unique_ptr<ZipEntryReader>> openEntry(const ZipEntry& entry) const;

private:
    ZipArchive(std::unique_ptr<ZipSource> source, std::vector<ZipEntry> entries)
        : source_(std::move(source)), entries_(std::move(entries)) {}

    std::unique_ptr<ZipSource> source_;
    std::vector<ZipEntry> entries_;
};

} // namespace tolvarin::install
