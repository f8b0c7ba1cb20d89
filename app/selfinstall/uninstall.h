#pragma once
// Removing the program at the player's request (TolvarinApp.exe -uninstall, the command of its entry in
// Settings > Apps): after a Yes, the running copy is closed, then the Run value, the shortcuts, the entry,
// the data folder and the install folder go. The addons installed in the game stay.
#include "base/error.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kUninstallTitle = "Tolvarin";
// How long the running copy is given to end once asked to close.
inline constexpr std::chrono::seconds kRunningCopyWait{10};
// The environment variable that hands the install folder to the hidden command that removes it.
inline constexpr std::string_view kFolderToRemoveVariable = "TOLVARIN_FOLDER_TO_REMOVE";
inline constexpr std::string_view kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The question asked before anything is removed.
std::string_view uninstallQuestion(bool french);

// The tail of cmd.exe's command line that removes the folder named by kFolderToRemoveVariable: it retries for
// about a minute while the folder exists, since the folder holds this running executable until this process
// has ended. The folder is read by delayed expansion inside double quotes, after cmd has parsed the command,
// so that no character of it (& % ^ ! ' spaces) is taken as syntax.
std::string folderRemoverTail();

// The RunOnce command that removes `folder` at the next logon when the hidden command could not be started:
// PowerShell from the system folder with the folder as a single-quoted literal, so that neither cmd nor
// PowerShell reads anything in it as syntax.
std::string runOnceRemoverCommand(const std::string& systemFolder, const std::string& folder);

struct UninstallSystem {
    bool french = false;
    // Asks the question; true for Yes.
    std::function<bool(std::string_view title, std::string_view text)> ask;
    // Asks the running copy (its tray window) to close and waits for its process, at most kRunningCopyWait.
    std::function<void()> closeRunningCopy;
    // Starts the hidden command that removes the folder once this process has ended.
    std::function<Status(const std::string& folder)> startFolderRemover;
    std::string desktopFolder;  // where the desktop shortcut is; empty when unknown
    std::string programsFolder; // the Start menu's Programs folder; empty when unknown
    std::string dataFolder;
    std::string installFolder;
    std::string systemFolder;
};

// Asks, and on Yes removes everything listed above; a folder that is not an absolute path is left alone.
// True when the player answered Yes. Failures are silent: whatever can be removed is.
bool uninstall(const UninstallSystem& system);

// The real system, asking with `ask`.
UninstallSystem hostUninstallSystem(bool french,
                                    std::function<bool(std::string_view title, std::string_view text)> ask);

} // namespace tolvarin::selfinstall
