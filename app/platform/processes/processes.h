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
