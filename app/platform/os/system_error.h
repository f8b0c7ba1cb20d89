#pragma once
// The errors of failed system calls, one way on each system: "<what failed> : <the system's own text>".
// The code is errno on POSIX and a Win32 code (GetLastError, or a registry or COM result) on Windows.
#include "base/error.h"

#include <string>
#include <string_view>

namespace tolvarin::platform {
// The system's text for `code`, without its line end.
std::string systemErrorText(unsigned long code);

// "<context> : <text>". The kind is NotFound when the code says that the path, or a folder on the way to
// it, does not exist, and None otherwise.
Error systemError(std::string_view context, unsigned long code);

// What one try of a call that may meet a held file found (held_retry.h retries those).
struct CallOutcome {
    unsigned long code = 0; // 0 on success, else the system's error code
    bool held = false;      // failed because another program holds the file: worth another try
    bool ok() const { return code == 0; }
};

// The failure of such a call, as systemError gives it for the last try's code, with the kind Held when that
// try found the file held.
Error systemError(std::string_view context, const CallOutcome& outcome);
} // namespace tolvarin::platform
