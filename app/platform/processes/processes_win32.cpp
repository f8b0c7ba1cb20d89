#include "platform/processes/processes.h"

#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <tlhelp32.h>
#include <wtsapi32.h>

#include <cwchar>
#include <iterator>

namespace tolvarin::platform {
namespace {
// The list WTSEnumerateProcessesW allocates, given back with WTSFreeMemory.
struct WtsMemoryKind {
    using Native = WTS_PROCESS_INFOW*;
    static bool close(WTS_PROCESS_INFOW* p) {
        WTSFreeMemory(p);
        return true;
    }
};
using WtsProcessList = OwnedHandle<WtsMemoryKind>;

// A process name is a file name; nothing longer is read from the system's string.
constexpr std::size_t kNameLimit = 32768;

// Every process of every session with its session id, as the session manager keeps them: unlike
// ProcessIdToSessionId, it needs no access to another user's processes.
bool listBySession(std::vector<RunningProcess>& out) {
    WTS_PROCESS_INFOW* raw = nullptr;
    DWORD count = 0;
    if (!WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &raw, &count))
        return false;
    const WtsProcessList list(raw);
    for (DWORD i = 0; i < count; ++i) {
        const WTS_PROCESS_INFOW& p = raw[i];
        if (p.pProcessName == nullptr)
            continue;
        out.push_back({narrow(std::wstring_view(p.pProcessName, wcsnlen(p.pProcessName, kNameLimit))),
                       static_cast<std::uint32_t>(p.SessionId)});
    }
    return true;
}

// The snapshot of every process, for when the session manager does not answer. A process whose session
// cannot be read (another user's refuses the query) is listed without one.
Result<std::vector<RunningProcess>> listBySnapshot() {
    // Closed on every way out, also when building the list throws.
    const KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return systemError("liste des processus", GetLastError());

    std::vector<RunningProcess> processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The walk ends at the first call that fails: the end of the list.
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        // The name field is read up to its first zero unit, never past its 260 units.
        const std::size_t length = wcsnlen(entry.szExeFile, std::size(entry.szExeFile));
        RunningProcess process{narrow(std::wstring_view(entry.szExeFile, length)), std::nullopt};
        if (DWORD session = 0; ProcessIdToSessionId(entry.th32ProcessID, &session))
            process.session = static_cast<std::uint32_t>(session);
        processes.push_back(std::move(process));
    }
    return processes;
}
} // namespace

Result<std::vector<RunningProcess>> runningProcesses() {
    std::vector<RunningProcess> processes;
    if (listBySession(processes))
        return processes;
    return listBySnapshot();
}

std::optional<std::uint32_t> currentSession() {
    DWORD session = 0;
    // One's own process grants the query.
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return std::nullopt;
    return static_cast<std::uint32_t>(session);
}
} // namespace tolvarin::platform
