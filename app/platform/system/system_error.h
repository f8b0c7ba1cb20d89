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
} // namespace tolvarin::platform
