#include "install/zip_archive.h"

#include "base/format.h"
#include "install/zip_format.h"

#include <algorithm>
#include <optional>

namespace tolvarin::install {

using namespace zipformat;

namespace {
Error unreadable(std::string_view why) {
    return base::errorf("zip illisible : %s", why);
}

struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// Finds the end-of-central-directory record among the last 64 KiB + 22 bytes. A record whose comment runs
// exactly to the end of the archive wins over one found earlier, so that a comment that happens to contain
// the signature does not mislead; failing that, the last record whose comment fits is taken.
Result<std::uint64_t> findEnd(ZipSource& source, std::string& record) {
    const std::uint64_t size = source.size();
    if (size < kEndSize)
        return unreadable("fichier trop court");
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndSize + kMaxCommentSize));
    std::string tail(tailSize, '\0');
    TOLVARIN_TRY(source.readAt(size - tailSize, tail.data(), tailSize));
    std::optional<std::size_t> fitting;
    for (std::size_t i = tailSize - kEndSize + 1; i-- > 0;) {
        if (le32(tail.data() + i) != kEndSignature)
            continue;
        const std::size_t commentSize = le16(tail.data() + i + 20);
        if (i + kEndSize + commentSize == tailSize) {
            fitting = i;
            break;
        }
        if (!fitting && i + kEndSize + commentSize <= tailSize)
            fitting = i;
    }
    if (!fitting)
        return unreadable("fin du répertoire central introuvable");
    record.assign(tail, *fitting, kEndSize);
    return size - tailSize + *fitting;
}

Result<Directory> readDirectoryLocation(ZipSource& source) {
    std::string end;
    TOLVARIN_TRY_ASSIGN(const auto endOffset, findEnd(source, end));
    Directory dir;
    dir.entries = le16(end.data() + 10);
    dir.size = le32(end.data() + 12);
    dir.offset = le32(end.data() + 16);

    // A ZIP64 locator right before the record points at the ZIP64 end record, whose fields replace these.
    if (endOffset >= kZip64LocatorSize) {
        char locator[kZip64LocatorSize];
        TOLVARIN_TRY(source.readAt(endOffset - kZip64LocatorSize, locator, sizeof locator));
        if (le32(locator) == kZip64LocatorSignature) {
            const std::uint64_t recordOffset = le64(locator + 8);
            if (recordOffset > source.size() || source.size() - recordOffset < kZip64EndSize)
                return unreadable("fin ZIP64 hors du fichier");
            char record[kZip64EndSize];
            TOLVARIN_TRY(source.readAt(recordOffset, record, sizeof record));
            if (le32(record) != kZip64EndSignature)
                return unreadable("fin ZIP64 abîmée");
            dir.entries = le64(record + 32);
            dir.size = le64(record + 40);
            dir.offset = le64(record + 48);
        }
    }
    if (dir.offset > source.size() || dir.size > source.size() - dir.offset)
        return unreadable("répertoire central hors du fichier");
    if (dir.entries > dir.size / kCentralHeaderSize)
        return unreadable("nombre d'entrées incohérent");
    return dir;
}

// Replaces the 32-bit fields that hold the ZIP64 mark (all ones) by the values of the ZIP64 extra field,
// which lists them in a fixed order and only when marked.
Status applyZip64Extra(std::string_view extra, ZipEntry& entry) {
    const bool needSize = entry.size == 0xFFFFFFFFu;
    const bool needCompressed = entry.compressedSize == 0xFFFFFFFFu;
    const bool needOffset = entry.localHeaderOffset == 0xFFFFFFFFu;
    if (!needSize && !needCompressed && !needOffset)
        return {};
    while (extra.size() >= 4) {
        const std::uint16_t id = le16(extra.data());
        const std::size_t length = le16(extra.data() + 2);
        extra.remove_prefix(4);
        if (length > extra.size())
            break;
        std::string_view field = extra.substr(0, length);
        extra.remove_prefix(length);
        if (id != kZip64ExtraId)
            continue;
        auto take = [&](bool needed, std::uint64_t& value) -> bool {
            if (!needed)
                return true;
            if (field.size() < 8)
                return false;
            value = le64(field.data());
            field.remove_prefix(8);
            return true;
        };
        if (!take(needSize, entry.size) || !take(needCompressed, entry.compressedSize) ||
            !take(needOffset, entry.localHeaderOffset))
            return unreadable(base::format("champ ZIP64 trop court pour %s", entry.name));
        return {};
    }
    // An uncompressed size of exactly 4 GiB - 1 without ZIP64 is possible; the other two are not.
    if (needCompressed || needOffset)
        return unreadable(base::format("champ ZIP64 manquant pour %s", entry.name));
    return {};
}

// The folder mark of the attributes, read the way the creating system wrote them.
bool markedAsFolder(std::uint16_t versionMadeBy, std::uint32_t externalAttributes) {
    switch (versionMadeBy >> 8) {
    case 0:  // MS-DOS and OS/2 (FAT)
    case 10: // Windows NTFS
    case 14: // VFAT
        return (externalAttributes & 0x10) != 0;
    case 3:  // Unix
    case 19: // OS X
        return ((externalAttributes >> 16) & 0170000) == 0040000;
    default:
        return false;
    }
}

Result<std::vector<ZipEntry>> readDirectory(ZipSource& source, const Directory& dir) {
    std::vector<ZipEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(dir.entries, 1u << 16)));
    std::uint64_t at = dir.offset;
    const std::uint64_t end = dir.offset + dir.size;
    std::string variable;
    for (std::uint64_t i = 0; i < dir.entries; ++i) {
        char header[kCentralHeaderSize];
        if (end - at < kCentralHeaderSize)
            return unreadable("répertoire central tronqué");
        TOLVARIN_TRY(source.readAt(at, header, sizeof header));
        if (le32(header) != kCentralHeaderSignature)
            return unreadable("en-tête central abîmé");
        const std::size_t nameSize = le16(header + 28);
        const std::size_t extraSize = le16(header + 30);
        const std::size_t commentSize = le16(header + 32);
        const std::uint64_t recordSize = kCentralHeaderSize + nameSize + extraSize + commentSize;
        if (end - at < recordSize)
            return unreadable("répertoire central tronqué");
        variable.resize(nameSize + extraSize);
        TOLVARIN_TRY(source.readAt(at + kCentralHeaderSize, variable.data(), variable.size()));

        ZipEntry entry;
        entry.name = variable.substr(0, nameSize);
        entry.flags = le16(header + 8);
        entry.method = le16(header + 10);
        entry.crc32 = le32(header + 16);
        entry.compressedSize = le32(header + 20);
        entry.size = le32(header + 24);
        entry.localHeaderOffset = le32(header + 42);
        TOLVARIN_TRY(applyZip64Extra(std::string_view(variable).substr(nameSize), entry));
        entry.isDirectory = markedAsFolder(le16(header + 4), le32(header + 38)) ||
                            (!entry.name.empty() && entry.name.back() == '/');
        entries.push_back(std::move(entry));
        at += recordSize;
    }
    return entries;
}
// Refuses an archive in which two entries share bytes: local header, name, extra field and data. That is the
// form of the zip bombs whose entries all point into one deflated stream; an honest archive never does it.
// An entry that opening refuses anyway (encrypted, unknown method, stored sizes that disagree, local header
// or data outside the archive) yields no bytes and is left to that error.
Status refuseOverlaps(ZipSource& source, const std::vector<ZipEntry>& entries) {
    const std::uint64_t size = source.size();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges; // [start, end)
    ranges.reserve(entries.size());
    for (const ZipEntry& entry : entries) {
        if ((entry.flags & kFlagEncrypted) ||
            (entry.method != kMethodStored && entry.method != kMethodDeflated) ||
            (entry.method == kMethodStored && entry.compressedSize != entry.size))
            continue;
        char header[kLocalHeaderSize];
        if (entry.localHeaderOffset > size || size - entry.localHeaderOffset < kLocalHeaderSize)
            continue;
        TOLVARIN_TRY(source.readAt(entry.localHeaderOffset, header, sizeof header));
        if (le32(header) != kLocalHeaderSignature)
            continue;
        const std::uint64_t dataOffset =
            entry.localHeaderOffset + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
        if (dataOffset > size || size - dataOffset < entry.compressedSize)
            continue;
        ranges.emplace_back(entry.localHeaderOffset, dataOffset + entry.compressedSize);
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return unreadable("entrées qui se chevauchent");
    return {};
}
} // namespace

Result<std::unique_ptr<ZipArchive>> ZipArchive::open(std::unique_ptr<ZipSource> source) {
    TOLVARIN_TRY_ASSIGN(const auto dir, readDirectoryLocation(*source));
    TOLVARIN_TRY_ASSIGN(auto entries, readDirectory(*source, dir));
    TOLVARIN_TRY(refuseOverlaps(*source, entries));
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(source), std::move(entries)));
}

Result<std::unique_ptr<ZipArchive>> ZipArchive::openMemory(std::string_view bytes) {
    return open(memoryZipSource(bytes));
}

Result<std::unique_ptr<ZipArchive>> ZipArchive::openFile(const std::string& path) {
    TOLVARIN_TRY_ASSIGN(auto source, fileZipSource(path));
    return open(std::move(source));
}

} // namespace tolvarin::install
