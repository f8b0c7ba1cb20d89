/*
 * Carries out whole-file reads and writes, appends, chunked writes, positioned reads, renames,
 * folder creation and removal with POSIX calls. Readers come through openForReading, which hands
 * back the descriptor together with the status that sizes the buffer or the open file. Writers
 * other than the append file share writeAll, which restarts interrupted calls and puts the path
 * into the error text. Renames and removals run inside retryFileCall as callbacks that turn errno
 * into a CallOutcome. The open objects own their descriptor through an OwnedFd member and are
 * built only after the open has succeeded.
 */
#include "base/format.h"
#include "platform/files/files.h"
#include "platform/files/held_retry.h"
#include "platform/files/write_loop.h"
#include "platform/os/handle_posix.h"
#include "platform/os/system_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tolvarin::platform {
namespace {
// Opens a regular file for reading. A FIFO, device or socket under the name is refused without waiting: the
// open itself does not block (O_NONBLOCK), and the descriptor is blocking again once it is known to be a
// regular file. Fills `st` with the file's status.
Result<OwnedFd> openForReading(const std::string& path, struct stat& st) {
    OwnedFd owned(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!owned)
        return systemError("ouverture de " + path, errno);
    const int fd = owned.get();
    int err = 0;
    // One chain, so that a single exit reports the first check that fails. The flags are read
    // before they are set because F_SETFL replaces the whole set, and only O_NONBLOCK is to go.
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        err = errno;
    // EINVAL is the mark for a name that is neither a regular file nor a folder and gets its own
    // text; a folder goes out with the system's text for EISDIR.
    if (err != 0)
        return err == EINVAL ? base::errorf("ouverture de %s : pas un fichier ordinaire", path)
                             : systemError("ouverture de " + path, err);
    return owned;
}
// Writes all of `data` to `fd`.
Status writeAll(int fd, std::string_view data, const std::string& path) {
    int err = 0;
    // The callback reports through `written` how much of the chunk went out, so a short write is
    // no failure. SSIZE_MAX bounds a chunk because write() returns its count as ssize_t. EINTR
    // means that a signal came before any byte was written, so the same chunk is tried again.
    const WriteEnd end = writeWhole(data, SSIZE_MAX, [&](std::string_view chunk, std::size_t& written) {
        for (;;) {
            const ssize_t n = ::write(fd, chunk.data(), chunk.size());
            if (n >= 0) {
                written = static_cast<std::size_t>(n);
                return true;
            }
            if (errno != EINTR) {
                // Kept at once, since later calls may change errno before the message is built.
                err = errno;
                return false;
            }
        }
    });
    if (end == WriteEnd::Failed)
        return systemError("écriture de " + path, err);
    if (end == WriteEnd::Stalled)
        return base::errorf("écriture de %s : %s", path, kNothingWritten);
    return {};
}
} // namespace

Status readFileInto(const std::string& path, std::string& data, std::uint64_t limit) {
    struct stat st {};
    TOLVARIN_TRY_ASSIGN(OwnedFd owned, openForReading(path, st));
    const int fd = owned.get();
    // Sized from the file's status and read in place: no copy through a buffer, no regrowth, and the bytes
    // the buffer already holds are overwritten, not cleared first. A file that grows meanwhile is read on
    // through a small spill buffer, one that shrinks is cut to what was read.
    data.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), limit)));
    std::size_t got = 0;
    char spill[4096];
    // Example: the status says 10000 bytes and the file grows to 10100. The first 10000 land in
    // place, the next 100 go through `spill` and are appended, and a read of 0 ends the loop. With
    // `limit` 3000 the buffer has 3000 bytes and the loop stops there without touching `spill`.
    while (got < limit) {
        const bool inPlace = got < data.size();
        char* const into = inPlace ? data.data() + got : spill;
        const std::size_t want =
            inPlace ? data.size() - got
                    : static_cast<std::size_t>(std::min<std::uint64_t>(sizeof spill, limit - got));
        const ssize_t n = ::read(fd, into, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError("lecture de " + path, errno);
        }
        if (n == 0)
            break;
        // Appending keeps data.size() equal to `got`, so once the loop has left the sized part it
        // stays with the spill buffer.
        if (!inPlace)
            data.append(spill, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    owned.reset();
    data.resize(got);
    return {};
}

Status writeFile(const std::string& path, std::string_view data, unsigned mode, Durability durability) {
    // The mode counts only when the file is created, and the process umask still takes bits from
    // it; an existing file keeps its own. The old contents are gone from here on, whatever happens
    // to the write.
    OwnedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (!fd)
        return systemError("ouverture de " + path, errno);
    if (Status written = writeAll(fd.get(), data, path); !written.ok())
        return written;
    // The sync needs the open descriptor, so it comes after the last byte and before the close.
    if (durability == Durability::Flushed && ::fsync(fd.get()) != 0)
        return systemError("écriture de " + path, errno);
    // Some file systems, network ones above all, report a failed write only at the close, so its
    // result counts as a write error.
    if (!fd.close())
        return systemError("écriture de " + path, errno);
    return {};
}

Status renameRetried(const std::string& from, const std::string& to, Durability durability,
                     const HeldPatience& patience) {
    // Nothing holds files here; the retry only meets the faults that tests inject.
    const CallOutcome moved = retryFileCall(
        FileCall::Rename, from, EBUSY,
        [&] {
            return CallOutcome{
                std::rename(from.c_str(), to.c_str()) == 0 ? 0ul : static_cast<unsigned long>(errno)};
        },
        patience);
    if (!moved.ok())
        return systemError("renommage de " + from + " en " + to, moved);
    if (durability == Durability::Flushed) {
        // The new name is durable once the folder that holds it is.
        const std::string folder = std::filesystem::path(to).parent_path().string();
        // A bare name such as "x.bin" has an empty parent path; its folder is then the current
        // one.
        const OwnedFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir)
            (void)::fsync(dir.get());
    }
    return {};
}
} // namespace tolvarin::platform

namespace tolvarin::platform {
namespace {
// Appends through a descriptor opened with O_APPEND, which puts each write() at the current end of
// the file, also when others append to it.
class PosixAppendFile final : public AppendFile {
public:
    explicit PosixAppendFile(OwnedFd fd) : fd_(std::move(fd)) {}
    bool write(std::string_view data) override {
        while (!data.empty()) {
            const ssize_t n = ::write(fd_.get(), data.data(), data.size());
            if (n < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes counts as a failure too; otherwise the loop would spin on the
            // same data.
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

private:
    OwnedFd fd_;
};
} // namespace

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, unsigned mode) {
    OwnedFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (!fd)
        return nullptr;
    return std::make_unique<PosixAppendFile>(std::move(fd));
}
} // namespace tolvarin::platform

namespace tolvarin::platform {
namespace {
// Keeps the path only for error texts. An explicit close() is the way to learn that closing
// failed.
class PosixFileWriter final : public FileWriter {
public:
    PosixFileWriter(OwnedFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
    Status write(std::string_view data) override { return writeAll(fd_.get(), data, path_); }
    Status close() override {
        if (!fd_.close())
            return systemError("écriture de " + path_, errno);
        return {};
    }

private:
    OwnedFd fd_;
    std::string path_;
};

// The size is taken once at opening and does not follow later changes of the file.
class PosixRandomAccessFile final : public RandomAccessFile {
public:
    PosixRandomAccessFile(OwnedFd fd, std::uint64_t size, std::string path)
        : fd_(std::move(fd)), size_(size), path_(std::move(path)) {}
    std::uint64_t size() const override { return size_; }
    Status readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        while (size > 0) {
            // pread takes its offset as an argument and leaves the descriptor's own position
            // alone, which is what lets threads share it. It may return less than asked, so the
            // loop goes on behind the part it got.
            const ssize_t n = ::pread(fd_.get(), buffer, size, static_cast<off_t>(offset));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return systemError("lecture de " + path_, errno);
            }
            // Example: 20 bytes asked at offset 90 of a 100-byte file give 10, then 0 at offset
            // 100, and so an error, with the first 10 bytes of `buffer` already overwritten.
            if (n == 0)
                return base::errorf("lecture de %s : fin de fichier inattendue", path_);
            buffer += n;
            size -= static_cast<std::size_t>(n);
            offset += static_cast<std::uint64_t>(n);
        }
        return {};
    }

private:
    OwnedFd fd_;
    std::uint64_t size_;
    std::string path_;
};
} // namespace

Result<std::unique_ptr<FileWriter>> FileWriter::create(const std::string& path, CreateMode how,
                                                       unsigned mode) {
    // O_EXCL with O_CREAT makes the check for the name and the creation one step, so two callers
    // cannot both create it.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (how == CreateMode::Exclusive ? O_EXCL : O_TRUNC);
    OwnedFd fd(::open(path.c_str(), flags, static_cast<mode_t>(mode)));
    if (!fd)
        return systemError("création de " + path, errno);
    return std::unique_ptr<FileWriter>(std::make_unique<PosixFileWriter>(std::move(fd), path));
}

Result<std::unique_ptr<RandomAccessFile>> RandomAccessFile::open(const std::string& path) {
    struct stat st {};
    TOLVARIN_TRY_ASSIGN(OwnedFd fd, openForReading(path, st));
    return std::unique_ptr<RandomAccessFile>(
        std::make_unique<PosixRandomAccessFile>(std::move(fd), static_cast<std::uint64_t>(st.st_size), path));
}

Status makeDirs(const std::string& path, unsigned mode) {
    // Find the deepest folder that exists (or can be made) going up, then make the rest going down.
    std::vector<std::size_t> ends;
    // Collects where each path element ends. "/a//b" gives 2 and 5: the leading slash is skipped,
    // and of several slashes in a row only the first counts.
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' && path[i - 1] != '/')
            ends.push_back(i);
    if (path.empty())
        return Error{"création du dossier : chemin vide"};
    if (path.back() != '/')
        ends.push_back(path.size());
    auto makeOne = [&](std::size_t end) -> int {
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) == 0)
            return 0;
        const int err = errno;
        struct stat st {};
        // EEXIST is also given for a file of that name, so only a folder (or a link to one) turns
        // it into success.
        if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return 0;
        return err;
    };
    std::size_t next = ends.size();
    // For "/a/b/c" with only "/a" there, the ends are 2, 4 and 6. The try at 6 gives ENOENT, the
    // one at 4 creates "/a/b", and the loop below makes "/a/b/c". A path that exists in full takes
    // a single step.
    while (next > 0) {
        const int err = makeOne(ends[next - 1]);
        if (err == 0)
            break;
        if (err != ENOENT)
            return systemError("création du dossier " + path.substr(0, ends[next - 1]), err);
        --next;
    }
    for (std::size_t i = next; i < ends.size(); ++i)
        if (const int err = makeOne(ends[i]); err != 0)
            return systemError("création du dossier " + path.substr(0, ends[i]), err);
    return {};
}

Status removeTree(const std::string& path) {
    // std::filesystem removes symbolic links as links on POSIX systems.
    std::error_code ec;
    const CallOutcome removed = retryFileCall(FileCall::Remove, path, EBUSY, [&] {
        // remove_all clears `ec` when it succeeds, so an error of an earlier try does not linger.
        // A missing path sets no error.
        std::filesystem::remove_all(std::filesystem::path(path), ec);
        return CallOutcome{ec ? static_cast<unsigned long>(ec.value()) : 0ul};
    });
    if (!removed.ok())
        return systemError("suppression de " + path, removed);
    return {};
}

Status removeEmptyFolder(const std::string& path) {
    const CallOutcome removed = retryFileCall(FileCall::Remove, path, EBUSY, [&] {
        // rmdir itself refuses a folder with entries, so no separate look inside is needed that
        // could be outdated by the time of the removal.
        if (::rmdir(path.c_str()) == 0 || errno == ENOENT)
            return CallOutcome{};
        return CallOutcome{static_cast<unsigned long>(errno)};
    });
    if (!removed.ok())
        return systemError("suppression de " + path, removed);
    return {};
}
} // namespace tolvarin::platform
