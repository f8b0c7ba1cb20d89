#pragma once
// Starting a command interpreter of the system hidden, with values handed over in its environment rather than
// in its command text, so that no value (a path holding & % ^ ! or quotes) can change what the command does.
#include "base/error.h"

#include <string>
#include <utility>
#include <vector>

namespace tolvarin::platform {

using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

// Starts `program` (a full path) without a window and without waiting for it. Its command line is the
// program's path in double quotes, a space and `tail` exactly as written (cmd.exe reads its command line by
// its own rules, not by the usual quoting). It inherits this process's environment with `variables` set, no
// handle, and runs in `folder`. POSIX: not available (an error).
Status startHiddenCommand(const std::string& program, const std::string& tail,
                          const EnvironmentVariables& variables, const std::string& folder);

} // namespace tolvarin::platform
