#include "selfinstall/folder_remover.h"

#include "base/text.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/files/working_folder.h"
#include "platform/os/paths.h"
#include "platform/processes/process_start.h"
#include "platform/processes/process_wait.h"
#include "platform/processes/program_search.h"
#include "platform/processes/self_path.h"
#include "platform/registry/registry.h"
#include "selfinstall/autostart.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/uninstall.h"
#include "selfinstall/uninstall_entry.h"

#include <charconv>

namespace tolvarin::selfinstall {

namespace {
constexpr auto kHive = platform::RegistryHive::CurrentUser;

std::optional<std::uint32_t> processId(std::string_view text) {
    if (!base::isAsciiDigits(text) || text.size() > 10 || text.front() == '0')
        return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}
} // namespace

bool isOwnFileName(std::string_view name) {
    const std::string lower = base::asciiLower(name);
    const std::string exe = base::asciiLower(kExeName);
    if (lower == exe || lower == exe + ".new" || lower == exe + ".old")
        return true;
    const std::string numbered = exe + ".old.";
    return lower.starts_with(numbered) &&
           base::isAsciiDigits(std::string_view(lower).substr(numbered.size()));
}

std::vector<std::string> removerArguments(std::uint32_t processId, const std::string& folder) {
    return {std::string(kRemoverOption), std::to_string(processId), folder};
}

bool isRemoverCall(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == kRemoverOption;
}

std::optional<RemoverRequest> readRemoverRequest(const std::vector<std::string>& args,
                                                 const std::string& installFolder) {
    if (args.size() != 3 || args[0] != kRemoverOption || args[2] != installFolder ||
        !platform::isAbsoluteProgramPath(installFolder, platform::hostPathRules()))
        return std::nullopt;
    const std::optional<std::uint32_t> id = processId(args[1]);
    if (!id)
        return std::nullopt;
    return RemoverRequest{*id, installFolder};
}

std::string nextLogonRemoverCommand() {
    // A command for Windows' shell, whatever the build. "F" is set, then read by delayed expansion (after the
    // line is parsed); each command reads at most one !NAME!, since Wine's cmd expands only the first of a
    // command whose value holds a "!". Each relative deletion runs only after its "cd" succeeded.
    const std::string exe(kExeName);
    return "\"%SystemRoot%\\System32\\cmd.exe\" /d /v:on /c \"set \"F=!LOCALAPPDATA!\\Programs\\Tolvarin\" & "
           "cd /d \"!F!\" && del /f /q " +
           exe + " " + exe + ".new " + exe + ".old " + exe + ".old.* & cd /d \"!TEMP!\" && del /f /q " +
           std::string(kRemoverExeName) + " & rd \"!F!\"\"";
}

void leaveRemovalToNextLogon() {
    if (platform::createRegistryKey(kHive, std::string(kRunOnceKey)).ok())
        (void)platform::setRegistryString(kHive, std::string(kRunOnceKey), std::string(kRunValue),
                                          nextLogonRemoverCommand(), platform::RegistryText::Expandable);
}

RemovalOutcome removeProgramFiles(const RemoverRequest& request, const RemoverSystem& system) {
    const std::string& folder = request.folder;
    if (system.stillInstalled() || !platform::isAbsoluteProgramPath(folder, platform::hostPathRules()) ||
        platform::isReparsePoint(folder))
        return RemovalOutcome::Refused;
    // Whatever happens from here, this copy's own file is left to the next logon.
    struct LeaveOnReturn {
        const RemoverSystem& system;
        ~LeaveOnReturn() { system.leaveToNextLogon(); }
    } leave{system};
    // Nothing goes while the uninstaller runs from the folder.
    if (!system.waitForEnd(request.waitFor, kRemoverPatience))
        return RemovalOutcome::Unfinished;
    const base::Clock::TimePoint deadline = system.clock->now() + kRemoverPatience;
    for (;;) {
        // Checked again at each pass: a folder swapped for a link meanwhile is not entered.
        if (platform::isReparsePoint(folder))
            return RemovalOutcome::Refused;
        const auto entries = platform::listFolder(folder);
        if (!entries)
            return platform::hasEntry(folder) ? RemovalOutcome::Unfinished : RemovalOutcome::FolderGone;
        bool held = false;
        for (const platform::FolderEntry& entry : *entries)
            if (!entry.isFolder && isOwnFileName(entry.name) &&
                !platform::removeTree(platform::joinPath(folder, entry.name)).ok())
                held = true;
        if (!held)
            return platform::removeEmptyFolder(folder).ok() ? RemovalOutcome::FolderGone
                                                            : RemovalOutcome::PlayersFilesStay;
        if (system.clock->now() >= deadline || !system.clock->sleepFor(kRemoverPause))
            return RemovalOutcome::Unfinished;
    }
}

int runRemover(const std::vector<std::string>& args) {
    const std::optional<RemoverRequest> request = readRemoverRequest(args, installDir());
    if (!request)
        return 2;
    RemoverSystem system;
    system.stillInstalled = [] {
        return platform::registryValueIsString(kHive, std::string(kUninstallKey), "UninstallString") ||
               platform::registryValueIsString(kHive, std::string(kRunKey), std::string(kRunValue));
    };
    system.waitForEnd = platform::waitForProcessEnd;
    system.clock = &base::steadyClock();
    system.leaveToNextLogon = leaveRemovalToNextLogon;
    switch (removeProgramFiles(*request, system)) {
    case RemovalOutcome::Refused:
        return 2;
    case RemovalOutcome::Unfinished:
        return 1;
    case RemovalOutcome::FolderGone:
    case RemovalOutcome::PlayersFilesStay:
        return 0;
    }
    return 1;
}

Status startRemover(const std::string& folder) {
    const std::string temporary = platform::temporaryFolder();
    if (!platform::isAbsoluteProgramPath(temporary, platform::hostPathRules()))
        return Error{"dossier temporaire inconnu"};
    const std::string copy = platform::joinPath(temporary, kRemoverExeName);
    std::string bytes;
    TOLVARIN_TRY_ASSIGN(bytes, platform::readFile(platform::runningExePath()));
    TOLVARIN_TRY(platform::writeFile(copy, bytes, 0755, platform::Durability::Flushed));
    // The copy runs in the temporary folder, holding no folder it removes.
    return platform::startDetached(copy, removerArguments(platform::currentProcessId(), folder), temporary);
}

} // namespace tolvarin::selfinstall
