#include "base/format.h"
#include "platform/env/env.h"
#include "platform/files/working_folder.h"
#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"
#include "platform/processes/command_line.h"
#include "platform/processes/process_start.h"
#include "platform/processes/program_search.h"

#include <windows.h>

namespace tolvarin::platform {
namespace {
// The handles of a started process, closed when this goes out of scope.
struct StartedProcess {
    KernelHandle process;
    KernelHandle thread;
};

enum class Window { Default, Hidden };

// WaitForSingleObject's time-out for a wait of `limit`: INFINITE for no bound, and never INFINITE by accident
// for a long one.
DWORD waitMilliseconds(std::chrono::milliseconds limit) {
    if (limit == kNoTimeLimit)
        return INFINITE;
    const auto count = limit.count();
    return count <= 0                                  ? 0
           : count >= static_cast<long long>(INFINITE) ? INFINITE - 1
                                                       : static_cast<DWORD>(count);
}

// Starts the program found for `program`; `path` receives its full path for messages.
Status start(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
             Window window, StartedProcess& started, std::string& path) {
    TOLVARIN_TRY_ASSIGN(path, findProgram(program));
    const std::wstring application = widen(path);
    std::wstring commandLine = widen(windowsCommandLine(path, arguments));
    const std::wstring currentFolder = folder.empty() ? std::wstring() : widen(folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    DWORD flags = 0;
    if (window == Window::Hidden) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        flags |= CREATE_NO_WINDOW;
    } else {
        // A program started for the player (notepad, the browser) gets Windows' usual error boxes, not the
        // quiet mode this process set for itself (drive_type.h); the program's own copies set it again.
        flags |= CREATE_DEFAULT_ERROR_MODE;
    }
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &info))
        return systemError("démarrage de " + path, GetLastError());
    started.process.reset(info.hProcess);
    started.thread.reset(info.hThread);
    return {};
}
} // namespace

Result<std::string> findProgram(const std::string& program) {
    if (isAbsoluteProgramPath(program, base::PathRules::Windows))
        return program;
    if (!isBareProgramName(program))
        return base::errorf("programme %s : ni chemin complet ni simple nom", program);
    for (const std::string& candidate :
         programCandidates(getEnv("PATH"), program, base::PathRules::Windows)) {
        const DWORD attributes = GetFileAttributesW(widen(candidate).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return candidate;
    }
    return base::errorf("programme %s introuvable dans le PATH", program);
}

Status startDetached(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder) {
    StartedProcess started;
    std::string path;
    return start(program, arguments, folder, Window::Default, started, path);
}

Status startAndConfirm(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, std::chrono::milliseconds settle) {
    StartedProcess started;
    std::string path;
    TOLVARIN_TRY(start(program, arguments, folder, Window::Default, started, path));
    const DWORD waited = WaitForSingleObject(started.process.get(), waitMilliseconds(settle));
    if (waited == WAIT_TIMEOUT)
        return {};
    if (waited != WAIT_OBJECT_0)
        return systemError("attente de " + path, GetLastError());
    DWORD code = 0;
    (void)GetExitCodeProcess(started.process.get(), &code);
    return endedEarlyError(path, code);
}

Result<int> runHiddenAndWait(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, std::chrono::milliseconds limit) {
    StartedProcess started;
    std::string path;
    TOLVARIN_TRY(start(program, arguments, folder, Window::Hidden, started, path));
    const DWORD waited = WaitForSingleObject(started.process.get(), waitMilliseconds(limit));
    if (waited == WAIT_TIMEOUT) {
        TerminateProcess(started.process.get(), 1);
        WaitForSingleObject(started.process.get(), 5000);
        return overdueError(path, limit);
    }
    if (waited != WAIT_OBJECT_0)
        return systemError("attente de " + path, GetLastError());
    DWORD code = 0;
    if (!GetExitCodeProcess(started.process.get(), &code))
        return systemError("code de sortie de " + path, GetLastError());
    return static_cast<int>(code);
}
} // namespace tolvarin::platform
