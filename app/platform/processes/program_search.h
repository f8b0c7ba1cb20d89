#pragma once
// Where a program given by a bare name ("notepad", "rundll32") is looked for. Only the folders of the PATH
// are searched, never the running executable's folder or the working folder: a notepad.exe lying in the
// download folder beside the program must not be the one that runs. Pure string code, compiled and tested
// in both builds; process_start.h takes the first candidate that exists.
#include "base/path_clean.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform {
// True for a full path: "C:\..." or "\\host\share..." under the Windows rules, "/..." under the POSIX rules.
bool isAbsoluteProgramPath(std::string_view path, base::PathRules rules);

// True for a program name without any separator, not empty, "." or "..".
bool isBareProgramName(std::string_view name);

// The full paths to try, in order: each absolute folder of the PATH value `pathValue` joined with the name.
// Empty, relative and (under the Windows rules) drive-relative entries are skipped: each of them would
// point into the working folder. Empty when `name` is not a bare name. Under the Windows rules PATH entries
// are separated by ';' and may be quoted, and ".exe" is added to a name without extension; under the POSIX
// rules entries are separated by ':' and the name is used as it is.
std::vector<std::string> programCandidates(std::string_view pathValue, std::string_view name,
                                           base::PathRules rules);
} // namespace tolvarin::platform
