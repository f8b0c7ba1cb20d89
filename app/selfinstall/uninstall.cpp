#include "selfinstall/uninstall.h"

#include "core/app.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/files/user_folders.h"
#include "platform/os/paths.h"
#include "platform/processes/program_search.h"
#include "platform/processes/window_close.h"
#include "platform/registry/registry.h"
#include "platform/tray/tray.h"
#include "selfinstall/autostart.h"
#include "selfinstall/folder_remover.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/shortcuts.h"
#include "selfinstall/texts.h"
#include "selfinstall/uninstall_entry.h"

namespace tolvarin::selfinstall {

namespace {
constexpr auto kHive = platform::RegistryHive::CurrentUser;

// Guards the folder removals here: a relative path would be taken from the current folder and
// could delete something unrelated.
bool isAbsolute(const std::string& path) {
    return platform::isAbsoluteProgramPath(path, platform::hostPathRules());
}

// The two shortcuts, and the Start menu folder made for the shortcut when nothing else lies in it.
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
    // A linked install folder is not entered: what it points to may hold anything.
    if (!isAbsolute(system.installFolder) || platform::isReparsePoint(system.installFolder))
        return;
    if (!system.startFolderRemover(system.installFolder).ok())
        leaveRemovalToNextLogon();
}
} // namespace

std::string_view uninstallQuestion(core::Language language) {
    return text(TextId::UninstallQuestion, language);
}

std::string_view stillRunningText(core::Language language) {
    return text(TextId::StillRunning, language);
}

void cancelPendingRemoval() {
    (void)platform::deleteRegistryValue(kHive, std::string(kRunOnceKey), std::string(kRunValue));
}

UninstallOutcome uninstall(const UninstallSystem& system) {
    if (!system.ask(kUninstallTitle, uninstallQuestion(system.language)))
        return UninstallOutcome::Declined;
    // A copy that goes on running would write its state and log again, and keep its exe in use: nothing is
    // removed until it has ended.
    if (system.closeRunningCopy() == platform::CloseOutcome::StillRunning) {
        system.tell(kUninstallTitle, stillRunningText(system.language));
        return UninstallOutcome::StillRunning;
    }
    (void)platform::deleteRegistryValue(kHive, std::string(kRunKey), std::string(kRunValue));
    (void)platform::deleteRegistryValue(kHive, std::string(kStartupApprovedKey), std::string(kRunValue));
    removeShortcuts(system);
    removeUninstallEntry();
    // Only the program's own state and log: nothing the player made lives there.
    if (isAbsolute(system.dataFolder))
        (void)platform::removeTree(system.dataFolder);
    removeInstallFolder(system);
    return UninstallOutcome::Removed;
}

UninstallSystem hostUninstallSystem(core::Language language,
                                    std::function<bool(std::string_view title, std::string_view text)> ask,
                                    std::function<void(std::string_view title, std::string_view text)> tell) {
    UninstallSystem s;
    s.language = language;
    s.ask = std::move(ask);
    s.tell = std::move(tell);
    s.closeRunningCopy = [] {
        return platform::closeWindowsAndWait(platform::kTrayWindowClass, kRunningCopyWait);
    };
    s.startFolderRemover = startRemover;
    const ShortcutFolders shortcuts = hostShortcutFolders();
    s.desktopFolder = shortcuts.desktop;
    s.programsFolder = shortcuts.programs;
    s.dataFolder = core::dataDir();
    s.installFolder = installDir();
    return s;
}

} // namespace tolvarin::selfinstall
