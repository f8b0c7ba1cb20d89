#include "platform/processes/self_path.h"

#include "base/path_clean.h"

namespace tolvarin::platform {

std::string currentExe() {
    const std::string path = runningExePath();
    return path.empty() ? std::string() : resolvedPath(path);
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
