#include "base/format.h"
#include "base/text.h"
#include "platform/processes/processes.h"

#include "platform/files/files.h"
#include "platform/os/paths.h"

#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tolvarin::platform {
namespace {
// The last element of a path written with either separator: Windows programs run by Wine show Windows
// paths ("C:\windows\system32\winedevice.exe").
std::string baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The owner of a process's /proc folder is the user the process runs as, the POSIX stand-in for a session.
std::optional<std::uint32_t> processOwner(const fs::path& processDir) {
    struct stat st {};
    if (::stat(processDir.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(st.st_uid);
}

// Names of one process: its executable's base name when the link can be read (own processes), and the base
// name of its first command-line argument. A program run by Wine has the Wine loader as executable and its
// own .exe path as first argument.
void addProcess(const fs::path& processDir, std::vector<RunningProcess>& processes) {
    const std::optional<std::uint32_t> owner = processOwner(processDir);
    std::error_code ec;
    const fs::path exe = fs::read_symlink(processDir / u8path("exe"), ec);
    std::string exeName;
    if (!ec) {
        exeName = baseName(pathText(exe));
        constexpr std::string_view deleted = " (deleted)"; // the kernel's mark for a replaced executable
        if (exeName.size() > deleted.size() && exeName.ends_with(deleted))
            exeName.resize(exeName.size() - deleted.size());
        if (!exeName.empty())
            processes.push_back({exeName, owner});
    }

    constexpr std::uint64_t kCommandLineLimit = 64 * 1024;
    const Result<std::string> commandLine =
        readFile(pathText(processDir / u8path("cmdline")), kCommandLineLimit);
    if (!commandLine.ok())
        return;
    // The arguments are separated by zero bytes; the first one ends at the first zero.
    const std::string_view text = commandLine.value();
    const std::string first = baseName(text.substr(0, text.find('\0')));
    if (!first.empty() && first != exeName)
        processes.push_back({first, owner});
}

bool isProcessId(const std::string& name) {
    return base::isAsciiDigits(name);
}
} // namespace

Result<std::vector<RunningProcess>> runningProcesses() {
    std::error_code ec;
    fs::directory_iterator it(u8path("/proc"), ec);
    if (ec)
        return base::errorf("liste des processus : /proc : %s", ec.message());
    std::vector<RunningProcess> processes;
    // Processes that end during the walk simply contribute nothing.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        if (isProcessId(pathText(it->path().filename())))
            addProcess(it->path(), processes);
    }
    return processes;
}

std::optional<std::uint32_t> currentSession() {
    return static_cast<std::uint32_t>(::getuid());
}
} // namespace tolvarin::platform
