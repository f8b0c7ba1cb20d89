#include "platform/files/lock_file.h"

#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

namespace tolvarin::platform {

namespace {
class Win32LockFile final : public LockFile {
public:
    explicit Win32LockFile(KernelHandle file) : file_(std::move(file)) {}

private:
    KernelHandle file_; // its close deletes the file
};
} // namespace

LockAttempt tryTakeLockFile(const std::string& path) {
    const std::wstring wide = widePath(path);
    KernelHandle file(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file)
        return {LockTake::Taken, std::make_unique<Win32LockFile>(std::move(file)), {}};
    const DWORD code = GetLastError();
    // Held: no sharing at all refuses every other open. A file whose holder has just closed it is still
    // there, pending its deletion, and refuses opens with an access denial until it is gone.
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
        (code == ERROR_ACCESS_DENIED && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES))
        return {LockTake::Busy, nullptr, {}};
    return {LockTake::Failed, nullptr, systemError("verrou " + path, code)};
}

} // namespace tolvarin::platform
