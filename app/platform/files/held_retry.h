#pragma once
// Other programs hold a freshly written file for a moment: antivirus scanners, the search indexer, sync
// clients, backup tools, an Explorer window open on the folder. Renames and deletions then fail for a few
// hundred milliseconds. Each file call that renames, replaces or deletes goes through retryHeld, which tries
// again for 2 s in all, with pauses doubling from 10 ms up to 250 ms, and then gives the last failure. A
// freshly unpacked folder is read file by file by a scanner, for seconds to tens of seconds, and the system
// refuses to rename a folder while a file in it is open: the renames of a folder swap wait up to 60 s, with
// pauses doubling up to 1 s, and that wait ends at once when the program is quitting.
// Pure logic on every build: time and the held-file test seam are passed in.
#include "base/clock.h"
#include "base/error.h"
#include "platform/files/files.h"
#include "platform/os/system_error.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tolvarin::platform {

inline constexpr std::chrono::milliseconds kHeldRetryTotal{2000};
inline constexpr std::chrono::milliseconds kHeldFirstPause{10};
inline constexpr std::chrono::milliseconds kHeldLongestPause{250};

// How long and how a call retries a held file.
struct HeldPatience {
    std::chrono::milliseconds total;
    std::chrono::milliseconds longestPause;
    bool endsOnQuit; // the wait ends at once when the program is quitting
};
inline constexpr HeldPatience kFileCallPatience{kHeldRetryTotal, kHeldLongestPause, false};
inline constexpr HeldPatience kFolderSwapPatience{std::chrono::milliseconds{60000},
                                                  std::chrono::milliseconds{1000}, true};

// Calls `attempt` until it succeeds, fails for another reason than a held file, or the patience's total that
// follows its first failure has passed (the last try falls at its end), or, when the patience says so, the
// program is quitting. Returns the last outcome.
CallOutcome retryHeld(const std::function<CallOutcome()>& attempt, base::Clock& clock,
                      const HeldPatience& patience = kFileCallPatience);

// The file calls that retry held files.
enum class FileCall { Rename, Remove };

// A test seam: Linux never holds files, so a native test shows a held file through this hook. When one is
// set, every try of a rename or removal first asks it, and the clock of the retry is its own.
class HeldFileFaults {
public:
    virtual ~HeldFileFaults() = default;
    // True: this try fails as if another program held `path` (the `from` of a rename). Called from any
    // thread.
    virtual bool held(FileCall call, const std::string& path) = 0;
    virtual base::Clock& clock() = 0;
};

// Sets the process's hook (null: none) and returns the previous one.
HeldFileFaults* setHeldFileFaults(HeldFileFaults* faults);

// One file call through retryHeld and the hook: a try that the hook holds fails with `heldCode`, the
// system's own code for a held file.
CallOutcome retryFileCall(FileCall call, const std::string& path, unsigned long heldCode,
                          const std::function<CallOutcome()>& attempt,
                          const HeldPatience& patience = kFileCallPatience);

// The system's rename over an existing name, retried while the file is held for as long as `patience` says
// (renameReplace and renameFolder choose it); each system has its own.
Status renameRetried(const std::string& from, const std::string& to, Durability durability,
                     const HeldPatience& patience);

} // namespace tolvarin::platform
