#include "platform/files/lock_file_win32.h"
#include "platform/files/lock_file.h"

#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <atomic>

namespace tolvarin::platform {

namespace {
class Win32LockFile final : public LockFile {
public:
    explicit Win32LockFile(KernelHandle file) : file_(std::move(file)) {}

private:
    KernelHandle file_; // its close deletes the file
};

std::atomic<LockFileFaults*> lockFaults{nullptr};

// The open of the lock file; on failure, the system's error code in `code`.
KernelHandle openLock(const std::string& path, const std::wstring& wide, DWORD& code) {
    if (LockFileFaults* faults = lockFaults.load(); faults && faults->deletePending(path)) {
        code = ERROR_ACCESS_DENIED;
        return {};
    }
    KernelHandle file(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    code = file ? 0 : GetLastError();
    return file;
}

LockRefusal refusalOf(DWORD code) {
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
        return LockRefusal::Shared;
    return code == ERROR_ACCESS_DENIED ? LockRefusal::Denied : LockRefusal::Other;
}

// The folder's entry of that exact name, read from its listing: nothing opens the file, so a file pending its
// deletion is seen as well as a held one.
LockListing listingOf(const std::wstring& wide) {
    WIN32_FIND_DATAW data{};
    const FindHandle find(
        FindFirstFileExW(wide.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? LockListing::Nothing
                                                                            : LockListing::Unlisted;
    }
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return LockListing::Obstacle;
    return LockListing::File;
}
} // namespace

LockFileFaults* setLockFileFaults(LockFileFaults* faults) {
    return lockFaults.exchange(faults);
}

LockAttempt tryTakeLockFile(const std::string& path) {
    const std::wstring wide = widePath(path);
    DWORD code = 0;
    // Held: no sharing at all refuses every other open. A second open follows only a file that went between
    // the first one and the look at the folder.
    for (int round = 0; round < 2; ++round) {
        KernelHandle file = openLock(path, wide, code);
        if (file)
            return {LockTake::Taken, std::make_unique<Win32LockFile>(std::move(file)), {}};
        const LockRefusal refusal = refusalOf(code);
        const LockListing listing = refusal == LockRefusal::Denied ? listingOf(wide) : LockListing::Unlisted;
        const LockRetry next = afterLockRefusal(refusal, listing);
        if (next == LockRetry::Busy)
            return {LockTake::Busy, nullptr, {}};
        if (next == LockRetry::Failed)
            break;
    }
    return {LockTake::Failed, nullptr, systemError("verrou " + path, code)};
}

} // namespace tolvarin::platform
