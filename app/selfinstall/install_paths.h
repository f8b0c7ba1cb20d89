#pragma once
// Where the program is installed, and whether the running executable is that installed copy.
#include "base/path_clean.h"
#include "platform/os/paths.h"

#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kExeName = "TolvarinApp.exe";

// LOCALAPPDATA joined with Programs and Tolvarin; an empty element is skipped, so that without LOCALAPPDATA
// the folder is the relative Programs\Tolvarin. Read at each call.
std::string installDir();
// installDir() joined with TolvarinApp.exe.
std::string installedExe();

// The folder that a copy of the program, and what it starts for itself, run in: the folder holding `exe`.
// Empty for a relative path (an install folder without LOCALAPPDATA), which names the file only from the
// current folder: the current folder is then kept as it is, so that a copy still finds itself.
std::string folderToRunIn(std::string_view exe);

// Whether two paths are equal once lexically cleaned and compared without regard to letter case (simple
// case folding). The file system is not consulted.
bool sameFile(std::string_view a, std::string_view b, base::PathRules rules = platform::hostPathRules());

// Whether `current` (already resolved) is the file `installed`: `installed` is compared in its resolved form
// when it exists, so that an install folder reached through a link, an 8.3 short name or another letter case
// is still recognised. `resolve` gives the final form of an existing path, empty when there is none.
template <class Resolve>
bool isInstalledCopy(const std::string& current, const std::string& installed, Resolve&& resolve) {
    if (current.empty())
        return false;
    const std::string resolved = resolve(installed);
    return sameFile(current, resolved.empty() ? installed : resolved);
}

} // namespace tolvarin::selfinstall
