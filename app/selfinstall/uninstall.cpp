#include "selfinstall/uninstall.h"

#include "core/app.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/processes/process_start.h"
#include "platform/processes/processes.h"
#include "platform/processes/program_search.h"
#include "platform/registry/registry.h"
#include "platform/tray/tray.h"
#include "selfinstall/autostart.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/shortcuts.h"
#include "selfinstall/texts.h"
#include "selfinstall/uninstall_entry.h"

namespace tolvarin::selfinstall {

namespace {
constexpr auto kHive = platform::RegistryHive::CurrentUser;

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
    const auto left = platform::listFolder(folder);
    if (left && left->empty())
        (void)platform::removeTree(folder);
}

void removeInstallFolder(const UninstallSystem& system) {
    // A linked install folder is not entered: what it points to may hold anything.
    if (!isAbsolute(system.installFolder) || platform::isReparsePoint(system.installFolder))
        return;
    if (system.startFolderRemover(system.installFolder).ok())
        return;
    if (platform::createRegistryKey(kHive, std::string(kRunOnceKey)).ok())
        (void)platform::setRegistryString(kHive, std::string(kRunOnceKey), std::string(kRunValue),
                                          runOnceRemoverCommand(system.systemFolder));
}

// The folder to remove as the inner command reads it, in double quotes, SUFFIX appended.
std::string removedPath(std::string_view suffix) {
    return "\"%" + std::string(kRemovedFolderVariable) + "%" + std::string(suffix) + "\"";
}
} // namespace

std::string_view uninstallQuestion(core::Language language) {
    return text(TextId::UninstallQuestion, language);
}

std::string_view stillRunningText(core::Language language) {
    return text(TextId::StillRunning, language);
}

std::string folderRemoverStep(const std::string& systemFolder) {
    const std::string exe = "\\" + std::string(kExeName);
    std::string step;
    for (const std::string& name : {exe, exe + ".new", exe + ".old", exe + ".old.*"})
        step += "del /f /q " + removedPath(name) + " 2>nul & ";
    step += "rd " + removedPath("") + " 2>nul & if exist " + removedPath("\\") + " \"" + systemFolder +
            "\\PING.EXE\" -n 2 127.0.0.1 >nul";
    return step;
}

std::string folderRemoverCommands(const std::string& systemFolder, std::string_view folderSource) {
    // The step's operators, escaped for the outer "set", are read only by the inner cmd.
    std::string escaped;
    for (const char c : folderRemoverStep(systemFolder)) {
        if (c == '&' || c == '>')
            escaped += '^';
        escaped += c;
    }
    return "set \"" + std::string(kRemovedFolderVariable) + "=" + std::string(folderSource) + "\" & set " +
           std::string(kRemoverStepVariable) + "=" + escaped + " & for /l %i in (1,1,60) do @\"" +
           systemFolder + "\\cmd.exe\" /d /c !" + std::string(kRemoverStepVariable) + "!";
}

std::string folderRemoverTail(const std::string& systemFolder) {
    // /d: no AutoRun command of the player's; /v:on: !NAME! expands when each command runs.
    return "/d /v:on /c \"" +
           folderRemoverCommands(systemFolder, "!" + std::string(kFolderToRemoveVariable) + "!") + "\"";
}

std::string runOnceRemoverCommand(const std::string& systemFolder) {
    // A command for Windows: its separators whatever the build.
    return "\"" + systemFolder + "\\cmd.exe\" /d /v:on /c \"" +
           folderRemoverCommands(systemFolder, "!LOCALAPPDATA!\\Programs\\Tolvarin") + "\"";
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
    s.systemFolder = platform::systemFolder();
    s.startFolderRemover = [systemFolder = s.systemFolder](const std::string& folder) {
        return platform::startHiddenCommand(platform::joinPath(systemFolder, "cmd.exe"),
                                            folderRemoverTail(systemFolder),
                                            {{std::string(kFolderToRemoveVariable), folder}}, systemFolder);
    };
    const ShortcutFolders shortcuts = hostShortcutFolders();
    s.desktopFolder = shortcuts.desktop;
    s.programsFolder = shortcuts.programs;
    s.dataFolder = core::dataDir();
    s.installFolder = installDir();
    return s;
}

} // namespace tolvarin::selfinstall
