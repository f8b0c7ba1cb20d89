/*
 * Sets and tests one bit of the process-wide error mode.
 */
#include "platform/files/error_mode.h"

#include <windows.h>

namespace tolvarin::platform {
void quietCriticalErrors() {
    // SetErrorMode replaces the whole mode, so the current bits are read first and kept.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);
}

bool criticalErrorsQuiet() {
    return (GetErrorMode() & SEM_FAILCRITICALERRORS) != 0;
}
} // namespace tolvarin::platform
