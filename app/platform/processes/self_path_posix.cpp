#include "platform/processes/self_path.h"

#include "platform/os/paths.h"

#include <cstdlib>
#include <memory>
#include <system_error>

namespace tolvarin::platform {
bool selfInstallSupported() {
    return false;
}

std::string runningExePath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : pathText(exe);
}

std::string resolvedPath(const std::string& path) {
    if (path.empty())
        return {};
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}
} // namespace tolvarin::platform
