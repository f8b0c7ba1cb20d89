#pragma once
// The running processes of the machine, as the executable names the system reports for them, each with the
// session it runs in: several users logged on to one PC each run their own programs in their own session.
#include "base/error.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform {
struct RunningProcess {
    std::string name; // the executable's base name, spelled as the system reports it
    // Windows: the session id; POSIX: the owner's user id, which stands for it. Empty when the system would
    // not tell.
    std::optional<std::uint32_t> session;
};

// The running processes, in no particular order. A process may be listed under two names on POSIX (its
// executable and its first argument, see processes_posix.cpp). An error when the list cannot be taken at
// all.
Result<std::vector<RunningProcess>> runningProcesses();

// The session this process runs in (POSIX: its user id); empty when the system would not tell.
std::optional<std::uint32_t> currentSession();
} // namespace tolvarin::platform

// Ends the whole process at once with an exit status, while other threads may still be running.
//
// No static destructors, atexit handlers or library shut-down code run: they would tear down objects that
// the other threads (tray, watcher, a sync in progress) are still using. Everything the program writes is
// already on disk when this is called (the log writes whole lines straight to the file, the state is saved
// through its own rename), so nothing buffered is lost.
namespace tolvarin::platform {
[[noreturn]] void exitProcessNow(int status);
} // namespace tolvarin::platform

// Asking the programs that own top-level windows of a class to end, as Windows asks a window to close, and
// waiting for their processes by their handles.
namespace tolvarin::platform {

enum class CloseOutcome {
    NoneFound, // no window of the class (no such program runs)
    Ended,     // every owning process has ended
    StillRunning,
};

// Posts WM_CLOSE to every top-level window of `windowClass` owned by another process, then waits at most
// `limit` for those processes to end. POSIX: there are no such windows (NoneFound).
CloseOutcome closeWindowsAndWait(std::string_view windowClass, std::chrono::milliseconds limit);

} // namespace tolvarin::platform

// Waiting for another process to end, known only by its id: a copy of the program that must outlive the one
// that started it waits for that one so.
namespace tolvarin::platform {

// This process's id.
std::uint32_t currentProcessId();

// True once the process `id` has ended: at once when no process has that id, when it cannot be opened to wait
// on (another user's), or when it began after this process did (the id of an ended process, given again);
// false when it still runs after `limit`. Windows: OpenProcess with SYNCHRONIZE and a wait on its handle.
bool waitForProcessEnd(std::uint32_t id, std::chrono::milliseconds limit);

} // namespace tolvarin::platform
