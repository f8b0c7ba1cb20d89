#pragma once
// Removing the program at the player's request (TolvarinApp.exe -uninstall, the command of its entry in
// Settings > Apps): after a Yes, the running copy is closed, then the Run value, the shortcuts, the entry,
// the data folder and the program's files in the install folder go. Nothing goes while the running copy
// stays. The addons installed in the game stay.
#include "base/error.h"
#include "core/language.h"
#include "platform/files/user_folders.h"
#include "platform/files/working_folder.h"
#include "platform/processes/window_close.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kUninstallTitle = "Tolvarin";
// How long the running copy is given to end once asked to close.
inline constexpr std::chrono::seconds kRunningCopyWait{10};
inline constexpr std::string_view kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The question asked before anything is removed.
std::string_view uninstallQuestion(core::Language language);

// The text of the box shown when the running copy has not ended within its wait.
std::string_view stillRunningText(core::Language language);

// Deletes a RunOnce command left by an earlier uninstall (a reinstall before that logon must stay).
void cancelPendingRemoval();

enum class UninstallOutcome {
    Declined,     // the player answered No: nothing changed
    StillRunning, // the running copy did not end: nothing removed, the player was told
    Removed,
};

struct UninstallSystem {
    core::Language language = core::Language::English;
    // Asks the question; true for Yes.
    std::function<bool(std::string_view title, std::string_view text)> ask;
    // Tells the player something, in a box; returns when it is closed.
    std::function<void(std::string_view title, std::string_view text)> tell;
    // Asks the running copy (its tray window) to close and waits for its process, at most kRunningCopyWait.
    std::function<platform::CloseOutcome()> closeRunningCopy;
    // Starts the copy of the program that removes the folder's own files once this process has ended
    // (folder_remover.h).
    std::function<Status(const std::string& folder)> startFolderRemover;
    std::string desktopFolder;  // where the desktop shortcut is; empty when unknown
    std::string programsFolder; // the Start menu's Programs folder; empty when unknown
    std::string dataFolder;
    std::string installFolder;
};

// Asks, and on Yes closes the running copy; once it has ended, removes everything listed above. A folder that
// is not an absolute path is left alone, and so is an install folder that is a reparse point. Failures
// are silent: whatever can be removed is. When the remover cannot be started, the install folder is left to
// the next logon's command (folder_remover.h).
UninstallOutcome uninstall(const UninstallSystem& system);

// The real system, asking with `ask` and telling with `tell`.
UninstallSystem hostUninstallSystem(core::Language language,
                                    std::function<bool(std::string_view title, std::string_view text)> ask,
                                    std::function<void(std::string_view title, std::string_view text)> tell);

} // namespace tolvarin::selfinstall
