#pragma once
// Links for test fixtures. Each returns false when the system cannot make the link here; the test then
// skips the case that needs it.
#include <string>

namespace tolvarin::wow {

// A symbolic link at `link` to the folder `target`.
bool makeFolderSymlink(const std::string& target, const std::string& link);

// A junction (Windows mount point) at `link` to the folder `target`; false where junctions do not exist.
bool makeJunction(const std::string& target, const std::string& link);

} // namespace tolvarin::wow
