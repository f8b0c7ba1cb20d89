#pragma once
// The POSIX build's shell links live in memory: tests read back what writeShellLink wrote, and make writes
// fail, as a Windows where the shell refuses them would.
#include "platform/shell/shell_link.h"

#include <functional>
#include <optional>
#include <string>

namespace tolvarin::platform::memory_shell_links {
// Forgets every link and every fault.
void reset();
// The link written last to `linkPath`, if any.
std::optional<ShellLink> link(const std::string& linkPath);
// Writes to a path for which `fails` answers true fail (and write nothing) until the next reset.
void failWrites(std::function<bool(const std::string& linkPath)> fails);
} // namespace tolvarin::platform::memory_shell_links
