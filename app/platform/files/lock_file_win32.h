#pragma once
// A test seam of the Windows lock file. Neither Linux nor Wine keeps a file pending its deletion (Wine opens
// it again at once), so a test shows the refusal Windows gives through this hook.
#include <string>

namespace tolvarin::platform {

class LockFileFaults {
public:
    virtual ~LockFileFaults() = default;
    // True: this open of the lock file at `path` fails as Windows fails it for a file pending its deletion
    // (ERROR_ACCESS_DENIED); what the folder lists stays the system's own. Called from any thread.
    virtual bool deletePending(const std::string& path) = 0;
};

// Sets the process's hook (null: none) and returns the previous one.
LockFileFaults* setLockFileFaults(LockFileFaults* faults);

} // namespace tolvarin::platform
