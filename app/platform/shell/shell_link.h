#pragma once
// Shell links (.lnk files): the shortcuts Explorer shows on the desktop and in the Start menu, written in
// this process through the shell's own link object, with no script engine.
#include "base/error.h"

#include <functional>
#include <optional>
#include <string>

namespace tolvarin::platform {

struct ShellLink {
    std::string target;        // the file the link starts
    std::string workingFolder; // the folder it starts in
    std::string iconFile;      // the file holding its icon
    int iconIndex = 0;         // which icon of that file
    std::string description;   // the tip Explorer shows
};

// Writes `link` to the file `linkPath` (its folder must exist), replacing a link already there. Windows:
// IShellLinkW saved through IPersistFile, COM initialised apartment-threaded on the calling thread for the
// call; a thread already in the multithreaded apartment has the link made on a short-lived thread of its own.
// POSIX: kept in memory (memory_shell_links below), since no desktop reads them there.
Status writeShellLink(const std::string& linkPath, const ShellLink& link);

} // namespace tolvarin::platform

// The POSIX build's shell links live in memory: tests read back what writeShellLink wrote, and make writes
// fail, as a Windows where the shell refuses them would.
namespace tolvarin::platform::memory_shell_links {
// Forgets every link and every fault.
void reset();
// The link written last to `linkPath`, if any.
std::optional<ShellLink> link(const std::string& linkPath);
// Writes to a path for which `fails` answers true fail (and write nothing) until the next reset.
void failWrites(std::function<bool(const std::string& linkPath)> fails);
} // namespace tolvarin::platform::memory_shell_links
