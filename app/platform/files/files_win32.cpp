/*
 * Carries out the file functions with Win32 calls on wide paths that widePath makes from the
 * callers' strings. Whole-file and chunked writes share writeAll, while reads loop over ReadFile
 * in pieces that a DWORD can count. Renames and removals run inside retryFileCall; their callbacks
 * return a CallOutcome whose second field says whether the error looks like a file held by another
 * program. Tree removal walks the folders itself through removeEntry and carries the first error
 * up to the retry. GetLastError is read right after the failing call, before another call can
 * replace it.
 */
#include "base/format.h"
#include "platform/files/files.h"
#include "platform/files/held_retry.h"
#include "platform/files/reparse_tag_win32.h"
#include "platform/files/write_loop.h"
#include "platform/os/handle_win32.h"
#include "platform/os/long_path.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace tolvarin::platform {
namespace {
// The errors of a file that another program holds for a moment (see held_retry.h).
bool isHeldCode(DWORD code) {
    // Access denied is also what missing rights give, so a lasting refusal of that kind counts as
    // held as well.
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

// Code 0 stands for success and is never held, so callers can pass the result of a call that
// worked.
CallOutcome outcomeOf(DWORD code) {
    return {code, isHeldCode(code)};
}

// A removal also meets a folder that is not empty yet: on FAT32, exFAT and ReFS (and NTFS before Windows 10
// 1903) a deleted file stays listed until the program that holds it lets go.
CallOutcome removalOutcomeOf(DWORD code) {
    // Only removals of whole trees use this: a rename or removeEmptyFolder takes a folder that is
    // not empty as a plain error.
    return {code, isHeldCode(code) || code == ERROR_DIR_NOT_EMPTY};
}

// Writes all of `data` to `file`, in chunks that a DWORD counts.
Status writeAll(HANDLE file, std::string_view data, const std::string& path) {
    DWORD code = 0;
    // A chunk is at most 1 MiB (1u << 20), so the cast of its size to DWORD below loses nothing.
    // The callback reports the count that went out, and a short write goes on with the rest.
    const WriteEnd end = writeWhole(data, 1u << 20, [&](std::string_view chunk, std::size_t& written) {
        DWORD n = 0;
        if (!WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr)) {
            code = GetLastError();
            return false;
        }
        written = n;
        return true;
    });
    if (end == WriteEnd::Failed)
        return systemError("écriture de " + path, code);
    if (end == WriteEnd::Stalled)
        return base::errorf("écriture de %s : %s", path, kNothingWritten);
    return {};
}
} // namespace

Status readFileInto(const std::string& path, std::string& data, std::uint64_t limit) {
    // All three share flags are given, so reading gets along with programs that write, rename or
    // delete the file at the same time; that is why its size may change during the loop.
    const KernelHandle file(CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return systemError("ouverture de " + path, GetLastError());
    // Sized from the file's size and read in place: no copy through a buffer, no regrowth, and the bytes the
    // buffer already holds are overwritten, not cleared first. A file that grows meanwhile is read on through
    // a small spill buffer, one that shrinks is cut to what was read.
    LARGE_INTEGER size{};
    // A failed size query is no error: the buffer starts empty and the whole file comes in through
    // the spill buffer.
    const std::uint64_t expected =
        GetFileSizeEx(file.get(), &size) && size.QuadPart > 0
            ? std::min<std::uint64_t>(static_cast<std::uint64_t>(size.QuadPart), limit)
            : 0;
    data.resize(static_cast<std::size_t>(expected));
    std::size_t got = 0;
    char spill[4096];
    // The count for ReadFile is a DWORD, so an in-place read asks for at most 1 GiB (1u << 30). A
    // 3 GiB file takes at least three such reads and one more that returns 0 at the end. `limit`
    // ends the loop without that last read.
    while (got < limit) {
        const bool inPlace = got < data.size();
        char* const into = inPlace ? data.data() + got : spill;
        const DWORD want = static_cast<DWORD>(inPlace ? std::min<std::size_t>(data.size() - got, 1u << 30)
                                                      : std::min<std::uint64_t>(sizeof spill, limit - got));
        DWORD n = 0;
        if (!ReadFile(file.get(), into, want, &n, nullptr))
            return systemError("lecture de " + path, GetLastError());
        if (n == 0)
            break;
        // The buffer grows with `got` here, so the two stay equal and later reads go through
        // `spill` too.
        if (!inPlace)
            data.append(spill, n);
        got += n;
    }
    data.resize(got);
    return {};
}

Status writeFile(const std::string& path, std::string_view data, unsigned mode, Durability durability) {
    (void)mode; // Windows has no mode bits; files are created writable.
    // Without FILE_SHARE_WRITE the open fails while another program has the file open for writing,
    // and keeps new writers out until the handle closes. Reading, renaming and deleting stay
    // allowed. CREATE_ALWAYS cuts an existing file to zero length at once, before the first byte
    // is written.
    const KernelHandle file(CreateFileW(widePath(path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return systemError("ouverture de " + path, GetLastError());
    TOLVARIN_TRY(writeAll(file.get(), data, path));
    // Flushing needs the open handle, which lives until the function returns.
    if (durability == Durability::Flushed && !FlushFileBuffers(file.get()))
        return systemError("écriture de " + path, GetLastError());
    return {};
}

Status renameRetried(const std::string& from, const std::string& to, Durability durability,
                     const HeldPatience& patience) {
    // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of turning into
    // a copy. The replace flag works for files; an existing folder at `to` is not replaced.
    DWORD flags = MOVEFILE_REPLACE_EXISTING;
    if (durability == Durability::Flushed)
        flags |= MOVEFILE_WRITE_THROUGH;
    // Converted once, outside the callback, because the retry may run it many times.
    const std::wstring wideFrom = widePath(from);
    const std::wstring wideTo = widePath(to);
    const CallOutcome moved = retryFileCall(
        FileCall::Rename, from, ERROR_SHARING_VIOLATION,
        [&] { return outcomeOf(MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags) ? 0 : GetLastError()); },
        patience);
    if (!moved.ok())
        return systemError("renommage de " + from + " en " + to, moved);
    return {};
}
} // namespace tolvarin::platform

namespace tolvarin::platform {
namespace {
// Appends records through a handle that has only the right to append.
class Win32AppendFile final : public AppendFile {
public:
    explicit Win32AppendFile(KernelHandle file) : file_(std::move(file)) {}
    bool write(std::string_view data) override {
        while (!data.empty()) {
            DWORD written = 0;
            // Success with 0 bytes written counts as a failure, or the loop would never end. After
            // a short write the rest follows in another call.
            if (!WriteFile(file_.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr) ||
                written == 0)
                return false;
            data.remove_prefix(written);
        }
        return true;
    }

private:
    KernelHandle file_;
};
} // namespace

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, unsigned) {
    // FILE_APPEND_DATA without FILE_WRITE_DATA makes the system put each write at the end of the
    // file, wherever that is by then. The share flags let other programs read, append to, rename
    // or delete the file while it stays open.
    KernelHandle file(CreateFileW(widePath(path).c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return nullptr;
    return std::make_unique<Win32AppendFile>(std::move(file));
}
} // namespace tolvarin::platform

namespace tolvarin::platform {
namespace {
// Holds the handle from create() on and the path for error texts. A close failure is reported only
// by an explicit close().
class Win32FileWriter final : public FileWriter {
public:
    Win32FileWriter(KernelHandle file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
    Status write(std::string_view data) override { return writeAll(file_.get(), data, path_); }
    Status close() override {
        if (!file_.close())
            return systemError("écriture de " + path_, GetLastError());
        return {};
    }

private:
    KernelHandle file_;
    std::string path_;
};

// The size is the one found at opening, and open() shares no write access, so other programs
// cannot open the file for writing while this handle lives.
class Win32RandomAccessFile final : public RandomAccessFile {
public:
    Win32RandomAccessFile(KernelHandle file, std::uint64_t size, std::string path)
        : file_(std::move(file)), size_(size), path_(std::move(path)) {}
    std::uint64_t size() const override { return size_; }
    Status readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        while (size > 0) {
            // A positioned read through OVERLAPPED offsets: safe from several threads on one handle.
            OVERLAPPED at{};
            // The 64-bit offset is split into two halves: 0x100000010 becomes Offset 0x10 and
            // OffsetHigh 1. Each pass builds a fresh OVERLAPPED, as `offset` has moved on.
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            // At most 1 MiB a pass, which fits the DWORD count: 2.5 MiB takes two full reads and
            // one of half a MiB when none comes back short.
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
            DWORD got = 0;
            if (!ReadFile(file_.get(), buffer, want, &got, &at)) {
                const DWORD code = GetLastError();
                // A read with an OVERLAPPED offset at or behind the end fails with this code
                // instead of returning 0 bytes; both forms give the same text. Bytes read by
                // earlier passes stay in `buffer`.
                if (code == ERROR_HANDLE_EOF)
                    return base::errorf("lecture de %s : fin de fichier inattendue", path_);
                return systemError("lecture de " + path_, code);
            }
            if (got == 0)
                return base::errorf("lecture de %s : fin de fichier inattendue", path_);
            buffer += got;
            size -= got;
            offset += got;
        }
        return {};
    }

private:
    KernelHandle file_;
    std::uint64_t size_;
    std::string path_;
};

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the folder test, so it is ruled out
    // first. A junction or folder link has the folder bit as well and counts as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Removes one entry whose attributes (and, for a reparse point, tag) are known. A folder that walks enter is
// emptied first, a folder kept by a cloud provider among them; a link or junction is removed as a link,
// and what it points to stays whole.
void removeEntry(const std::wstring& path, DWORD attributes, DWORD tag, DWORD& firstError) {
    // Only the first failure is kept. The walk goes on with the other entries, and the parents
    // then fail as not empty, which would hide the cause.
    auto note = [&](BOOL ok) {
        if (!ok && firstError == 0)
            firstError = GetLastError();
    };
    // A read-only file cannot be deleted, so the attribute goes first. If clearing it fails, the
    // removal below fails and is noted.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        note(DeleteFileW(path.c_str()));
        return;
    }
    if (entersFolder(attributes, tag)) {
        WIN32_FIND_DATAW found;
        const FindHandle search(FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &found,
                                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
        // A folder that cannot be listed is not noted here: if something is left in it, removing
        // it below fails and gives the error.
        if (search) {
            do {
                const std::wstring name = found.cFileName;
                // These two name the folder itself and its parent; following them would recurse
                // without end or leave the tree.
                if (name == L"." || name == L"..")
                    continue;
                // For a reparse point the listing carries its tag in dwReserved0.
                removeEntry(path + L"\\" + name, found.dwFileAttributes, found.dwReserved0, firstError);
            } while (FindNextFileW(search.get(), &found));
        }
    }
    // The search handle is closed by the end of the block above; while open it would keep the
    // folder from going away. A link that was not entered comes straight here, and the call
    // removes the link alone.
    note(RemoveDirectoryW(path.c_str()));
}
} // namespace

Result<std::unique_ptr<FileWriter>> FileWriter::create(const std::string& path, CreateMode how,
                                                       unsigned mode) {
    (void)mode; // Windows has no mode bits; files are created writable.
    // CREATE_NEW fails when the name exists, in one step with the creation. Others may read the
    // file while it is being written, but not open it for writing.
    KernelHandle file(CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, how == CreateMode::Exclusive ? CREATE_NEW : CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return systemError("création de " + path, GetLastError());
    return std::unique_ptr<FileWriter>(std::make_unique<Win32FileWriter>(std::move(file), path));
}

Result<std::unique_ptr<RandomAccessFile>> RandomAccessFile::open(const std::string& path) {
    // Unlike readFileInto, this does not share write access: a file that is open for writing
    // elsewhere does not open here.
    KernelHandle file(CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return systemError("ouverture de " + path, GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return systemError("lecture de " + path, GetLastError());
    return std::unique_ptr<RandomAccessFile>(std::make_unique<Win32RandomAccessFile>(
        std::move(file), static_cast<std::uint64_t>(size.QuadPart), path));
}

Status makeDirs(const std::string& path, unsigned mode) {
    (void)mode;
    const std::wstring wide = widePath(path);
    if (wide.empty())
        return Error{"création du dossier : chemin vide"};
    // Element ends, from the first to the whole path; a drive or share prefix is never created, nor the
    // long form's own prefix ("\\?\" or "\\?\UNC\host\share").
    std::size_t first = 1;
    // In "\\?\UNC\host\share\a\b" the search from index 8 finds the separator after the host at 12
    // and then the one after the share at 18, so elements start at 19. Without anything after the
    // share no separator is left to find, and the loop below adds no ends.
    if (wide.starts_with(L"\\\\?\\UNC\\")) {
        first = wide.find(L'\\', wide.find(L'\\', 8) + 1);
        first = first == std::wstring::npos ? wide.size() : first + 1;
    } else if (wide.starts_with(L"\\\\?\\")) {
        first = 5;
    }
    std::vector<std::size_t> ends;
    // "C:\a\b" gives 4 and 6: the separator after the colon is passed over, so "C:" is no element
    // of its own. A bare "C:\" gives no ends at all and succeeds without a call.
    for (std::size_t i = first; i < wide.size(); ++i)
        if (isSeparator(wide[i]) && !isSeparator(wide[i - 1]) && wide[i - 1] != L':')
            ends.push_back(i);
    if (!isSeparator(wide.back()))
        ends.push_back(wide.size());
    auto makeOne = [&](std::size_t end) -> DWORD {
        const std::wstring part = wide.substr(0, end);
        if (CreateDirectoryW(part.c_str(), nullptr))
            return 0;
        const DWORD code = GetLastError();
        // An existing drive root can answer with access denied instead of already exists, so both
        // codes lead to the check. A file of that name fails it, and the code goes back as an
        // error.
        if ((code == ERROR_ALREADY_EXISTS || code == ERROR_ACCESS_DENIED) && isFolder(part))
            return 0;
        return code;
    };
    std::size_t next = ends.size();
    // Goes up from the whole path until a folder exists or can be made, so parents above it, which
    // the user may have no right to create in, are not touched. Only a missing parent sends the
    // search further up; other errors end it.
    while (next > 0) {
        const DWORD code = makeOne(ends[next - 1]);
        if (code == 0)
            break;
        if (code != ERROR_PATH_NOT_FOUND && code != ERROR_FILE_NOT_FOUND)
            return systemError(
                "création du dossier " + stripExtendedPrefix(narrow(wide.substr(0, ends[next - 1]))), code);
        --next;
    }
    // The element at `next` - 1 is there now, so the rest can be made in order, each inside the
    // one before it.
    for (std::size_t i = next; i < ends.size(); ++i)
        if (const DWORD code = makeOne(ends[i]); code != 0)
            return systemError("création du dossier " + stripExtendedPrefix(narrow(wide.substr(0, ends[i]))),
                               code);
    return {};
}

Status removeTree(const std::string& path) {
    std::wstring wide = widePath(path);
    // removeEntry joins names with its own separator, and the long path form does not fold doubled
    // ones. "D:\x\\" becomes "D:\x", while "D:\" keeps its separator, since "D:" alone would mean
    // the current folder of that drive.
    while (wide.size() > 1 && isSeparator(wide.back()) && wide[wide.size() - 2] != L':')
        wide.pop_back();
    // The whole removal is one call for the retry: what a try removed is gone, the next one goes on with the
    // rest.
    const CallOutcome removed = retryFileCall(FileCall::Remove, path, ERROR_SHARING_VIOLATION, [&] {
        // Looked up anew in each try, because the one before may have removed part of the tree or
        // all of it. A path that is gone by now is success.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD code = GetLastError();
            return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? CallOutcome{}
                                                                                : outcomeOf(code);
        }
        // The top entry comes from no listing, so its tag is asked for separately, and only when
        // it is a reparse point.
        const DWORD tag = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? reparseTagOf(wide) : 0;
        // Starts at 0 in each try, so that an error which has passed does not count against a
        // later try that succeeds.
        DWORD firstError = 0;
        removeEntry(wide, attributes, tag, firstError);
        return removalOutcomeOf(firstError);
    });
    if (!removed.ok())
        return systemError("suppression de " + path, removed);
    return {};
}

Status removeEmptyFolder(const std::string& path) {
    const std::wstring wide = widePath(path);
    const CallOutcome removed = retryFileCall(FileCall::Remove, path, ERROR_SHARING_VIOLATION, [&] {
        // RemoveDirectoryW refuses a folder with entries. outcomeOf does not count that refusal as
        // held, unlike removalOutcomeOf, since contents are a lasting reason here.
        if (RemoveDirectoryW(wide.c_str()))
            return CallOutcome{};
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? CallOutcome{} : outcomeOf(code);
    });
    if (!removed.ok())
        return systemError("suppression de " + path, removed);
    return {};
}
} // namespace tolvarin::platform
