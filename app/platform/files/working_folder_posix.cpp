#include "base/format.h"
#include "platform/files/working_folder.h"

#include "platform/os/paths.h"

#include <cstdlib>
#include <system_error>

namespace tolvarin::platform {
Status setCurrentFolder(const std::string& folder) {
    std::error_code ec;
    fs::current_path(u8path(folder), ec);
    if (ec)
        return base::errorf("dossier courant %s : %s", folder, ec.message());
    return {};
}

std::string currentFolder() {
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    return ec ? std::string() : pathText(folder);
}

std::string systemFolder() {
    return "/";
}

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string("/tmp");
}
} // namespace tolvarin::platform
