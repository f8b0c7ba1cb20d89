#pragma once
// Windows' critical-error boxes: looking at a drive with no medium in it (an empty card reader or DVD drive)
// shows a system box "no disk in the drive" unless the process has turned them off. The program turns them
// off first thing at start, before anything looks at a drive.
namespace tolvarin::platform {
// Sets SEM_FAILCRITICALERRORS, keeping the other bits of the error mode. Nothing to do on POSIX.
void quietCriticalErrors();

// Whether critical-error boxes are off for this process (always true on POSIX).
bool criticalErrorsQuiet();
} // namespace tolvarin::platform
