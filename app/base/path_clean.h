#pragma once
// Lexical path cleaning, as pure string code. The Windows rules hold on every build, so that they are tested
// natively too; the POSIX rules serve the native build's own paths. The rules of the system the program runs
// on come from platform/os/paths.h (hostPathRules).
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvarin::base {

enum class PathRules { Windows, Posix };

// The volume a path begins with under the Windows rules, either separator: a drive letter ("C:", length 2)
// or a UNC share ("\\host\share", both names present, the host not starting with '.' so that "\\.\"
// device paths are no share). Kind None and length 0 for anything else.
struct WindowsVolume {
    enum class Kind { None, Drive, Share };
    Kind kind = Kind::None;
    std::size_t length = 0;
};
WindowsVolume windowsVolume(std::string_view path);

// The shortest equivalent path by lexical processing alone: separators unified ('/' becomes '\' under the
// Windows rules) and not repeated, "." elements dropped, ".." removing the element before it (and dropped at
// the root), no trailing separator except at a root. A drive ("C:") or a UNC share ("\\host\share") prefix
// is kept. Letter case is never changed. An empty result is ".".
std::string cleanPath(std::string_view path, PathRules rules);

// The last element of a path (trailing separators ignored); "." for an empty path, the separator alone for a
// root.
std::string lastElement(std::string_view path, PathRules rules);

// Everything but the last element, cleaned; "." when nothing remains.
std::string parentPath(std::string_view path, PathRules rules);

} // namespace tolvarin::base
