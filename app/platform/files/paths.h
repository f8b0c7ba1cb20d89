#pragma once
// UTF-8 text <-> std::filesystem::path. A path is never built from a narrow std::string directly: MinGW
// would read its bytes in the ANSI code page and silently name another file.
#include "base/path_clean.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace tolvarin::platform {

inline fs::path u8path(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string pathText(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// The platform's preferred separator.
inline constexpr char kPathSeparator = fs::path::preferred_separator == '\\' ? '\\' : '/';

// The path rules of the system the program runs on.
inline constexpr base::PathRules hostPathRules() {
    return kPathSeparator == '\\' ? base::PathRules::Windows : base::PathRules::Posix;
}

// Joins UTF-8 path elements with the platform's separator, through std::filesystem (no lexical cleaning).
template <class... Parts> std::string joinPath(std::string_view first, const Parts&... rest) {
    fs::path p = u8path(first);
    ((p /= u8path(rest)), ...);
    return pathText(p);
}

} // namespace tolvarin::platform

// The long form of Windows paths. The Windows file functions refuse a plain path of 260 characters or more
// unless the system's long-path policy is on; the same path written "\\?\C:\..." (or "\\?\UNC\host\share\..."
// for a network share) has no such limit. That form is taken literally by the system, so the path is cleaned
// first. Pure text code, compiled on every build so that it is tested natively; only the Windows file
// functions use it, and the long form never leaves them (messages name the path as given).
namespace tolvarin::platform {

// "C:\x" or "C:/x" -> "\\?\C:\x"; "\\host\share\x" -> "\\?\UNC\host\share\x", both cleaned ("." and ".."
// elements resolved, '/' turned into '\', repeated and trailing separators dropped). Everything else is
// returned unchanged: paths already in a long or device form ("\\?\", "\\.\"), relative paths, paths
// relative to a drive's current folder ("C:x") or to the current drive's root ("\x"), and text that is not a
// whole UNC share name.
std::string longPathForm(std::string_view path);

} // namespace tolvarin::platform
