#pragma once
// A folder that a developer has linked into place; the installers leave such folders alone.
#include <string>

namespace tolvarin::wow {

// True when the path itself is a symbolic link or, on Windows, a junction; false for anything else and for a
// path that does not exist.
bool isDevLink(const std::string& path);

} // namespace tolvarin::wow
