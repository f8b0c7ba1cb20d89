#pragma once
// Whole-file reads and writes with bounded sizes and error texts that name the file.
#include "base/error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::platform {
inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// Whether a write or a rename must be on the disk, not only in the system's cache, when the call returns:
// an executable that is started at every logon must never be found half written after a crash.
enum class Durability { Cached, Flushed };

// Reads the file's bytes, at most `limit` of them (what follows is not read). Only a regular file is read:
// a FIFO, device or folder under the name is an error, given at once.
Result<std::string> readFile(const std::string& path, std::uint64_t limit = kNoLimit);

// The same into `data`, whose storage is reused: a walk over many large files reads them all into one buffer
// instead of touching fresh memory for each. On an error `data` holds nothing meaningful.
Status readFileInto(const std::string& path, std::string& data, std::uint64_t limit = kNoLimit);

// Creates or truncates the file and writes all of `data`. `mode` applies where the system has modes
// (0644 data, 0755 executables, 0666 extracted files); on Windows the file is simply not read-only.
Status writeFile(const std::string& path, std::string_view data, unsigned mode = 0644,
                 Durability durability = Durability::Cached);

// Renames `from` to `to`, replacing an existing file `to` (a move within one volume).
// Flushed: the rename is written through to the disk before the call returns.
Status renameReplace(const std::string& from, const std::string& to,
                     Durability durability = Durability::Cached);

// Renames a folder of an addon swap into place or aside. A scanner reads every file of a freshly unpacked
// folder and the system refuses the rename meanwhile: a held folder is retried for up to 60 s (see
// held_retry.h), a wait that ends at once when the program is quitting.
Status renameFolder(const std::string& from, const std::string& to);
} // namespace tolvarin::platform

#include <memory>

namespace tolvarin::platform {
// A file opened once for appending whole records (the log). Each write() is one system call, so lines
// written by one process never tear.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    virtual bool write(std::string_view data) = 0;
    // Opens or creates the file for appending; null when that fails.
    static std::unique_ptr<AppendFile> open(const std::string& path, unsigned mode = 0644);
};
} // namespace tolvarin::platform

namespace tolvarin::platform {
// How FileWriter::create treats an existing file of that name.
enum class CreateMode {
    Truncate,  // create it or cut an existing one to zero length
    Exclusive, // fail when the name exists, so that a fresh file is never someone else's
};

// A file written in chunks (extracted entries, downloads): nothing is held in memory beyond the caller's
// chunk. Destroying an open writer closes it and ignores a close failure.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual Status write(std::string_view data) = 0;
    virtual Status close() = 0;
    static Result<std::unique_ptr<FileWriter>> create(const std::string& path, CreateMode how,
                                                      unsigned mode = 0644);
};

// Positioned reads of an existing file. readAt may be called from several threads at once.
class RandomAccessFile {
public:
    virtual ~RandomAccessFile() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly `size` bytes at `offset`; reaching the end of the file first is an error.
    virtual Status readAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
    // Only a regular file opens, as for readFile.
    static Result<std::unique_ptr<RandomAccessFile>> open(const std::string& path);
};

// Creates the folder and its missing parents (`mode` where the system has modes). An existing folder is
// success, also when another thread creates it at the same moment.
Status makeDirs(const std::string& path, unsigned mode = 0755);

// Removes a file, or a folder with everything in it. Links and junctions met inside are removed as links;
// what they point to is never entered. A folder that a cloud provider keeps is emptied as any other
// (reparse_tag.h). A missing path is success. A folder that stays not empty for a
// moment (a deleted file that a scanner still holds lingers on some drives) counts as held.
Status removeTree(const std::string& path);

// Removes a folder only when it is empty (nothing inside is ever removed); a link or junction of that name
// goes as a link. A missing path is success; a folder with anything in it is an error.
Status removeEmptyFolder(const std::string& path);
} // namespace tolvarin::platform
