#include "platform/processes/process_exit.h"

#include <windows.h>

namespace tolvarin::platform {
// TerminateProcess on the own process, not ExitProcess (nor _exit, which ends in ExitProcess): ExitProcess
// kills the other threads wherever they stand and then runs the DLL detach notifications and the
// executable's TLS callbacks (the MinGW runtime's thread-key and thread_local clean-up) on this thread. Those
// can block on a lock that a killed thread held, or touch state it left half-changed. TerminateProcess runs
// no code of the process at all; the kernel still closes every handle and sets the exit status.
void exitProcessNow(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    // Termination of the own process does not return; should it ever, fall back to the ordinary exit.
    ExitProcess(static_cast<UINT>(status));
}
} // namespace tolvarin::platform
