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
