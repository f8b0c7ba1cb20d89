#pragma once
// The errors of started programs that did not behave, worded once for both systems.
#include "base/error.h"

#include <chrono>
#include <string>

namespace tolvarin::platform {
// A program that ended during the moment it was watched after its start.
Error endedEarlyError(const std::string& path, unsigned long exitCode);
// A program still running when the wait for it ran out; it has been ended.
Error overdueError(const std::string& path, std::chrono::milliseconds limit);
} // namespace tolvarin::platform
