#include "platform/os/long_path.h"

#include "base/path_clean.h"

namespace tolvarin::platform {

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
} // namespace

std::string longPathForm(std::string_view path) {
    const base::WindowsVolume volume = base::windowsVolume(path);
    if (volume.kind == base::WindowsVolume::Kind::Drive && path.size() >= 3 && isSeparator(path[2]))
        return "\\\\?\\" + base::cleanPath(path, base::PathRules::Windows);
    // A share; a path already in the extended form ("\\?\UNC\...") is left as it is.
    if (volume.kind == base::WindowsVolume::Kind::Share && path[2] != '?')
        return "\\\\?\\UNC\\" + base::cleanPath(path, base::PathRules::Windows).substr(2);
    return std::string(path);
}

std::string stripExtendedPrefix(std::string_view path) {
    constexpr std::string_view kUnc = "\\\\?\\UNC\\";
    constexpr std::string_view kExtended = "\\\\?\\";
    if (path.starts_with(kUnc) && path.size() > kUnc.size())
        return "\\\\" + std::string(path.substr(kUnc.size()));
    if (path.starts_with(kExtended)) {
        const std::string_view rest = path.substr(kExtended.size());
        if (base::windowsVolume(rest).kind == base::WindowsVolume::Kind::Drive)
            return std::string(rest);
    }
    return std::string(path);
}
} // namespace tolvarin::platform
