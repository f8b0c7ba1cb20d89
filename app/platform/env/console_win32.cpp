#include "platform/env/console.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <mutex>

namespace tolvarin::platform {
namespace {
// A GUI-subsystem program started from a console has no standard handles; it borrows the parent's console.
// Redirected output (a file or a pipe) arrives as an inherited handle and is used as it is.
HANDLE standardHandle(DWORD which) {
    static std::once_flag attached;
    HANDLE h = GetStdHandle(which);
    if (h != nullptr && h != INVALID_HANDLE_VALUE)
        return h;
    std::call_once(attached, [] {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (out != INVALID_HANDLE_VALUE) {
                SetStdHandle(STD_OUTPUT_HANDLE, out);
                SetStdHandle(STD_ERROR_HANDLE, out);
            }
        }
    });
    h = GetStdHandle(which);
    return (h == nullptr || h == INVALID_HANDLE_VALUE) ? nullptr : h;
}

void writeTo(DWORD which, std::string_view text) {
    HANDLE h = standardHandle(which);
    if (h == nullptr || text.empty())
        return;
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        const std::wstring wide = widen(text);
        DWORD written = 0;
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
            return;
        text.remove_prefix(written);
    }
}
} // namespace

void writeStdout(std::string_view text) {
    writeTo(STD_OUTPUT_HANDLE, text);
}
void writeStderr(std::string_view text) {
    writeTo(STD_ERROR_HANDLE, text);
}
} // namespace tolvarin::platform
