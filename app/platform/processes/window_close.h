#pragma once
// Asking the programs that own top-level windows of a class to end, as Windows asks a window to close, and
// waiting for their processes by their handles.
#include <chrono>
#include <string_view>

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
