#include "platform/processes/self_path.h"

#include "platform/os/handle_win32.h"
#include "platform/os/long_path.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <vector>

namespace tolvarin::platform {
bool selfInstallSupported() {
    return true;
}

std::string runningExePath() {
    // A path may be longer than MAX_PATH; the buffer grows until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return stripExtendedPrefix(narrow(std::wstring_view(buffer.data(), n)));
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string resolvedPath(const std::string& path) {
    if (path.empty())
        return {};
    // No access right is needed to ask for the name; FILE_FLAG_BACKUP_SEMANTICS opens folders too.
    const KernelHandle file(CreateFileW(widePath(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return {};
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= name.size()) { // too small: n is the size needed, with the ending zero
        name.assign(n, L'\0');
        n = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (n == 0 || n >= name.size())
        return {};
    name.resize(n);
    return stripExtendedPrefix(narrow(name));
}
} // namespace tolvarin::platform
