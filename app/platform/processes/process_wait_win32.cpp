
#include "platform/os/handle_win32.h"
#include "platform/processes/process_wait.h"

#include <windows.h>

namespace tolvarin::platform {
namespace {
std::uint64_t creationTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}
} // namespace

std::uint32_t currentProcessId() {
    return GetCurrentProcessId();
}

bool waitForProcessEnd(std::uint32_t id, std::chrono::milliseconds limit) {
    const KernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process)
        return true; // no such process (ERROR_INVALID_PARAMETER), or not one of this user's
    // The process that started this one began before it; a later one only took over its id.
    const std::uint64_t began = creationTime(process.get());
    if (began == 0 || began > creationTime(GetCurrentProcess()))
        return true;
    const auto count = limit.count();
    const DWORD wait = count <= 0 ? 0 : count >= 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(count);
    return WaitForSingleObject(process.get(), wait) == WAIT_OBJECT_0;
}

} // namespace tolvarin::platform
