#include "platform/files/working_folder.h"

#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

namespace tolvarin::platform {
Status setCurrentFolder(const std::string& folder) {
    if (!SetCurrentDirectoryW(widen(folder).c_str()))
        return systemError("dossier courant " + folder, GetLastError());
    return {};
}

std::string currentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return {};
    std::wstring folder(size, L'\0');
    const DWORD n = GetCurrentDirectoryW(size, folder.data());
    if (n == 0 || n >= size)
        return {};
    folder.resize(n);
    return narrow(folder);
}

std::string systemFolder() {
    wchar_t folder[MAX_PATH + 1];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH)
        return "C:\\Windows\\System32";
    return narrow(std::wstring_view(folder, n));
}

std::string temporaryFolder() {
    wchar_t folder[MAX_PATH + 2];
    const DWORD n = GetTempPathW(MAX_PATH + 2, folder);
    if (n == 0 || n > MAX_PATH + 1)
        return {};
    std::wstring_view text(folder, n);
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/'))
        text.remove_suffix(1);
    return narrow(text);
}
} // namespace tolvarin::platform
