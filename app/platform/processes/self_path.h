#pragma once
// The identity of the running executable and the final form of existing paths, for deciding whether two
// paths name the same file. Final paths never carry the "\\?\" or "\\?\UNC\" prefix of the Windows API.
#include <string>
#include <string_view>

namespace tolvarin::platform {
// The path of the running executable as the system reports it, links not resolved; empty on failure.
std::string runningExePath();

// The path of the running executable with links resolved (resolvedPath of runningExePath); empty when it
// cannot be obtained or resolved.
std::string currentExe();

// The final path of an existing file or folder: symbolic links and junctions followed, and on Windows each
// element spelled as stored (long names for 8.3 short names, the stored letter case). Empty when the path
// cannot be opened.
std::string resolvedPath(const std::string& path);

// Whether the program installs and updates itself on this system (Windows). Elsewhere it runs in place.
bool selfInstallSupported();

} // namespace tolvarin::platform
