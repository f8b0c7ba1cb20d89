#include "platform/processes/self_path.h"

namespace tolvarin::platform {

std::string currentExe() {
    const std::string path = runningExePath();
    return path.empty() ? std::string() : resolvedPath(path);
}
} // namespace tolvarin::platform
