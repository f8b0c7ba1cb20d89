#include "platform/os/handle_win32.h"
#include "platform/os/text_win32.h"
#include "platform/processes/window_close.h"

#include <windows.h>

#include <vector>

namespace tolvarin::platform {

CloseOutcome closeWindowsAndWait(std::string_view windowClass, std::chrono::milliseconds limit) {
    const std::wstring wideClass = widen(windowClass);
    std::vector<KernelHandle> processes;
    bool found = false;
    for (HWND window = FindWindowExW(nullptr, nullptr, wideClass.c_str(), nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, wideClass.c_str(), nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == 0 || pid == GetCurrentProcessId())
            continue;
        found = true;
        // The handle is opened before the message goes, so that the process cannot end and its id be reused
        // in between.
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid))
            processes.emplace_back(process);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (!found)
        return CloseOutcome::NoneFound;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const KernelHandle& process : processes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const DWORD wait = left.count() <= 0 ? 0 : static_cast<DWORD>(left.count());
        if (WaitForSingleObject(process.get(), wait) != WAIT_OBJECT_0)
            return CloseOutcome::StillRunning;
    }
    return CloseOutcome::Ended;
}

} // namespace tolvarin::platform
