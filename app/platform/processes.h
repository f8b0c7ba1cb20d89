#pragma once
// The running processes of the machine, as the executable names the system reports for them.
#include "base/error.h"

#include <string>
#include <vector>

namespace tolvarin::platform {
// The base names of the running processes' executables, spelled as the system reports them, in no
// particular order. An error when the process list cannot be taken at all.
Result<std::vector<std::string>> runningProcessNames();
} // namespace tolvarin::platform
