/*
 * Asks the player, then takes the program off the machine step by step. uninstall drives the order
 * and gets its folders and replaceable actions from an UninstallSystem, which hostUninstallSystem
 * fills from the real platform. The running copy is closed first; the install folder comes last
 * and is left to a hidden command or, if that does not start, to a RunOnce entry. Results of the
 * single removals are dropped, so a failed one does not hold up the next.
 */
#include "selfinstall/uninstall.h"

#include "core/app.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/hidden_command.h"
#include "platform/paths.h"
#include "platform/program_search.h"
#include "platform/registry.h"
#include "platform/tray.h"
#include "platform/user_folders.h"
#include "platform/window_close.h"
#include "platform/working_folder.h"
#include "selfinstall/autostart.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/powershell_literal.h"
#include "selfinstall/uninstall_entry.h"

namespace tolvarin::selfinstall {

namespace {
constexpr auto kHive = platform::RegistryHive::CurrentUser;
// This name and the folder name below must match those in shortcutScript, or the shortcuts stay
// behind.
constexpr std::string_view kShortcutName = "Tolvarin.lnk";
constexpr std::string_view kStartMenuFolderName = "Tolvarin";

// Guards the folder removals here: a relative path would be taken from the current folder and
// could delete something unrelated.
bool isAbsolute(const std::string& path) {
    return platform::isAbsoluteProgramPath(path, platform::hostPathRules());
}

// The two shortcuts, and the Start menu folder that the shortcut script made for its own when nothing else
// lies in it.
void removeShortcuts(const UninstallSystem& system) {
    if (isAbsolute(system.desktopFolder))
        (void)platform::removeTree(platform::joinPath(system.desktopFolder, kShortcutName));
    if (!isAbsolute(system.programsFolder))
        return;
    const std::string folder = platform::joinPath(system.programsFolder, kStartMenuFolderName);
    (void)platform::removeTree(platform::joinPath(folder, kShortcutName));
    // Listed only after the shortcut is gone, which would otherwise keep the folder from being
    // empty. A folder that cannot be listed is kept.
    const auto left = platform::listFolder(folder);
    if (left && left->empty())
        (void)platform::removeTree(folder);
}

void removeInstallFolder(const UninstallSystem& system) {
    if (!isAbsolute(system.installFolder))
        return;
    // Success means that the command was started, not that the folder is gone; the RunOnce entry
    // covers only a failed start.
    if (system.startFolderRemover(system.installFolder).ok())
        return;
    if (platform::createRegistryKey(kHive, std::string(kRunOnceKey)).ok())
        (void)platform::setRegistryString(kHive, std::string(kRunOnceKey), std::string(kRunValue),
                                          runOnceRemoverCommand(system.systemFolder, system.installFolder));
}
} // namespace

std::string_view uninstallQuestion(bool french) {
    return french
               ? "Désinstaller Tolvarin ? Le programme, ses raccourcis et son lancement avec Windows seront "
                 "supprimés. Les addons installés dans le jeu restent en place."
               : "Uninstall Tolvarin? The program, its shortcuts and its start with Windows will be removed. "
                 "The "
                 "addons installed in the game stay in place.";
}

// Each of the 60 rounds tries rd while the folder exists. If it is still there, two pings to the
// local machine, about a second apart, serve as the pause; once it is gone the remaining rounds do
// nothing.
std::string folderRemoverTail() {
    const std::string folder = "\"!" + std::string(kFolderToRemoveVariable) + "!\"";
    // With the trailing backslash, "if exist" holds for a folder but not for a file of that name.
    const std::string folderItself = "\"!" + std::string(kFolderToRemoveVariable) + "!\\\"";
    // /d: no AutoRun command of the player's; /v:on: !NAME! expands when each command runs. No parenthesised
    // block: Wine's cmd misreads one inside a loop, and without it the meaning is the same either way the "&"
    // binds.
    return "/d /v:on /c \"for /l %i in (1,1,60) do @if exist " + folderItself + " rd /s /q " + folder +
           " 2>nul & if exist " + folderItself + " ping -n 2 127.0.0.1 >nul\"";
}

std::string runOnceRemoverCommand(const std::string& systemFolder, const std::string& folder) {
    // A command for Windows: its separators whatever the build.
    const std::string powershell = systemFolder + "\\WindowsPowerShell\\v1.0\\powershell.exe";
    // Two layers of quoting: powershellLiteral for the script, then windowsCommandLine for the
    // process arguments. -LiteralPath keeps "[" and "]" in a folder name from acting as wildcards.
    return platform::windowsCommandLine(
        powershell, {"-NoProfile", "-NonInteractive", "-WindowStyle", "Hidden", "-Command",
                     "Remove-Item -LiteralPath " + powershellLiteral(folder) + " -Recurse -Force"});
}

bool uninstall(const UninstallSystem& system) {
    if (!system.ask(kUninstallTitle, uninstallQuestion(system.french)))
        return false;
    // Comes before the removals because a running copy keeps its executable in use and can save
    // its state again.
    system.closeRunningCopy();
    (void)platform::deleteRegistryValue(kHive, std::string(kRunKey), std::string(kRunValue));
    (void)platform::deleteRegistryValue(kHive, std::string(kStartupApprovedKey), std::string(kRunValue));
    removeShortcuts(system);
    removeUninstallEntry();
    // Only the program's own state and log: nothing the player made lives there.
    if (isAbsolute(system.dataFolder))
        (void)platform::removeTree(system.dataFolder);
    // The remover's retries start counting here, so the caller should end the process soon after
    // this returns.
    removeInstallFolder(system);
    return true;
}

UninstallSystem hostUninstallSystem(bool french,
                                    std::function<bool(std::string_view title, std::string_view text)> ask) {
    UninstallSystem s;
    s.french = french;
    s.ask = std::move(ask);
    s.closeRunningCopy = [] {
        (void)platform::closeWindowsAndWait(platform::kTrayWindowClass, kRunningCopyWait);
    };
    s.systemFolder = platform::systemFolder();
    // The folder to remove travels in the environment, so the command text stays the same for any
    // path. systemFolder is captured by value because the lambda outlives this function.
    s.startFolderRemover = [systemFolder = s.systemFolder](const std::string& folder) {
        return platform::startHiddenCommand(platform::joinPath(systemFolder, "cmd.exe"), folderRemoverTail(),
                                            {{std::string(kFolderToRemoveVariable), folder}}, systemFolder);
    };
    s.desktopFolder = platform::desktopFolder();
    s.programsFolder = platform::startMenuProgramsFolder();
    s.dataFolder = core::dataDir();
    s.installFolder = installDir();
    return s;
}

} // namespace tolvarin::selfinstall
