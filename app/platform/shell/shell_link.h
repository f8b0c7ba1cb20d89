#pragma once
// Shell links (.lnk files): the shortcuts Explorer shows on the desktop and in the Start menu, written in
// this process through the shell's own link object, with no script engine.
#include "base/error.h"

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
// call. POSIX: kept in memory (shell_link_memory.h), since no desktop reads them there.
Status writeShellLink(const std::string& linkPath, const ShellLink& link);

} // namespace tolvarin::platform
