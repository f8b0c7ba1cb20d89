#pragma once
// Removing the program's own files from its install folder after the uninstall, once the uninstalling
// process has ended: a running exe cannot be deleted. The uninstaller copies itself to the temporary folder
// and starts that copy with kRemoverOption, its own process id and the install folder. The copy waits on the
// uninstaller's process, deletes the program's own names in the folder (the exe, .new, .old, .old.<n>:
// nothing else), then the folder itself when it is empty, never entering a reparse point. No command
// interpreter runs, and nothing pauses by starting another program.
//
// The copy cannot delete its own file while it runs. It leaves a RunOnce command (the next logon's) that
// removes the program's names and the empty folder again, so that a removal held up past the copy's patience
// ends there, and deletes the copy. A reinstall before that logon cancels the command (ensureInstalled).
#include "base/clock.h"
#include "base/error.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::selfinstall {

// The hidden mode of the exe for its temporary copy: "--remove-install-folder <process id> <folder>".
inline constexpr std::string_view kRemoverOption = "--remove-install-folder";
// The copy's name in the temporary folder.
inline constexpr std::string_view kRemoverExeName = "Tolvarin-uninstall.exe";
// How long the copy waits for the uninstaller to end, and then for held files to be let go.
inline constexpr std::chrono::seconds kRemoverPatience{60};
inline constexpr std::chrono::milliseconds kRemoverPause{500};
// Whether `name` is one the program makes in its install folder: TolvarinApp.exe and its .new, .old and
// .old.<digits> (letter case ignored, as Windows compares names).
bool isOwnFileName(std::string_view name);

// What the copy was asked: the process to wait for and the folder to empty.
struct RemoverRequest {
    std::uint32_t waitFor = 0;
    std::string folder;
};

// The copy's arguments (after its own path).
std::vector<std::string> removerArguments(std::uint32_t processId, const std::string& folder);

// Whether the command line asks for the hidden mode (its first argument is kRemoverOption).
bool isRemoverCall(const std::vector<std::string>& args);

// The request, when `args` (after the program's own path) are exactly kRemoverOption, a process id in
// decimal (1 to 4294967295, digits only) and `installFolder` byte for byte, and that folder is an absolute
// path. Anything else is refused: a crafted command line can name no other folder.
std::optional<RemoverRequest> readRemoverRequest(const std::vector<std::string>& args,
                                                 const std::string& installFolder);

// The next logon's command, a REG_EXPAND_SZ: cmd.exe by %SystemRoot%, which the shell expands; the install
// folder and the temporary folder read by cmd's delayed expansion of LOCALAPPDATA and TEMP, so that no path
// of the player's enters the text or is parsed as syntax (& % ^ ! spaces). Its length depends on no folder.
std::string nextLogonRemoverCommand();

// Writes nextLogonRemoverCommand as RunOnce "Tolvarin", creating the key when missing; silent.
void leaveRemovalToNextLogon();

enum class RemovalOutcome {
    Refused,          // still installed, a reparse point or not an absolute path: nothing touched
    FolderGone,       // the program's names and then the empty folder went
    PlayersFilesStay, // the program's names went; the folder holds something else and stays
    Unfinished,       // the uninstaller or a held file outlasted the patience: left to the next logon
};

struct RemoverSystem {
    // Whether the program is still installed (its Settings > Apps entry or its Run value is there): the
    // uninstall removes both before it starts the copy, so a command line crafted while the program is
    // installed removes nothing.
    std::function<bool()> stillInstalled;
    // waitForProcessEnd (processes.h).
    std::function<bool(std::uint32_t id, std::chrono::milliseconds limit)> waitForEnd;
    base::Clock* clock = nullptr;
    // leaveRemovalToNextLogon.
    std::function<void()> leaveToNextLogon;
};

// Waits for the uninstaller, then removes the program's names, trying held ones again every kRemoverPause
// for kRemoverPatience, then the empty folder. Always leaves the next logon's command once past the checks:
// the copy's own file goes then.
RemovalOutcome removeProgramFiles(const RemoverRequest& request, const RemoverSystem& system);

// The hidden mode on the real system: the exit status (0 done, 1 unfinished, 2 refused).
int runRemover(const std::vector<std::string>& args);

// The uninstaller's side: copies the running exe into the temporary folder and starts that copy for
// `folder`, without waiting. An error when the copy could not be written or started.
Status startRemover(const std::string& folder);

} // namespace tolvarin::selfinstall
