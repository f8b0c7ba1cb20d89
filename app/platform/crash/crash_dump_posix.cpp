/*
 * Stubs whose installation reports success, so callers need no platform check.
 */
#include "platform/crash/crash_dump.h"

namespace tolvarin::platform {

Status installCrashDump(const std::string&, std::string_view, std::string_view) {
    return {};
}

void reserveCrashStack() {}

} // namespace tolvarin::platform
