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
// The environment variable that hands the install folder to the hidden command that removes it.
inline constexpr std::string_view kFolderToRemoveVariable = "TOLVARIN_FOLDER_TO_REMOVE";
// The variables the removal commands set for their inner cmd: the folder, and the step it runs.
inline constexpr std::string_view kRemovedFolderVariable = "TOLVARIN_REMOVED_FOLDER";
inline constexpr std::string_view kRemoverStepVariable = "TOLVARIN_REMOVER_STEP";
inline constexpr std::string_view kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The question asked before anything is removed.
std::string_view uninstallQuestion(core::Language language);

// The text of the box shown when the running copy has not ended within its wait.
std::string_view stillRunningText(core::Language language);

// The commands that remove the program's files and then its folder, written for cmd as both Windows and Wine
// read it. Only the names the program makes there go (the exe and its .new, .old and .old.<n>), then the
// folder itself without /s, so only once it is empty: whatever else lies in it stays.
//
// folderRemoverStep: one pass, for an inner cmd, with the folder in kRemovedFolderVariable, read inside
// double quotes (no character of a path, & % ^ ! ' spaces, is syntax there; a path holds no double quote);
// it waits about a second when the folder is still there. Programs are named by their full path in
// `systemFolder`, never looked up in the current folder.
std::string folderRemoverStep(const std::string& systemFolder);

// folderRemoverCommands: sets kRemovedFolderVariable from `folderSource` (delayed expansion, read after the
// line is parsed) and kRemoverStepVariable to the step, then runs the step in an inner cmd up to 60 times,
// since the folder holds this running executable until this process has ended. The loop's body is that one
// command, last on the line: Wine's cmd ends a loop's body at the first "&" where Windows' takes the rest of
// the line, misreads a parenthesised block inside a loop, and expands only the first !NAME! of a command
// whose value holds a "!".
std::string folderRemoverCommands(const std::string& systemFolder, std::string_view folderSource);

// cmd.exe's command line after its path for the hidden command: no AutoRun command of the player's, delayed
// expansion on, and the commands above with the folder from kFolderToRemoveVariable in its environment.
std::string folderRemoverTail(const std::string& systemFolder);

// The RunOnce command that runs the same commands at the next logon when the hidden command could not be
// started. A RunOnce command gets no environment of ours: the folder is the install folder of the player's
// own LOCALAPPDATA, which cmd reads by delayed expansion too, so that the profile path never enters the text.
std::string runOnceRemoverCommand(const std::string& systemFolder);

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
    // Starts the hidden command that removes the folder once this process has ended.
    std::function<Status(const std::string& folder)> startFolderRemover;
    std::string desktopFolder;  // where the desktop shortcut is; empty when unknown
    std::string programsFolder; // the Start menu's Programs folder; empty when unknown
    std::string dataFolder;
    std::string installFolder;
    std::string systemFolder;
};

// Asks, and on Yes closes the running copy; once it has ended, removes everything listed above. A folder that
// is not an absolute path is left alone, and so is an install folder that is a reparse point. Failures
// are silent: whatever can be removed is.
UninstallOutcome uninstall(const UninstallSystem& system);

// The real system, asking with `ask` and telling with `tell`.
UninstallSystem hostUninstallSystem(core::Language language,
                                    std::function<bool(std::string_view title, std::string_view text)> ask,
                                    std::function<void(std::string_view title, std::string_view text)> tell);

} // namespace tolvarin::selfinstall
