#pragma once
// Copies of the program run side by side when several Windows accounts share one game: each account has its
// own. A copy holds the lock file ".tolvarin-lock" in a client's AddOns folder for everything it does there
// (putting backups back, clearing leftovers, staging and swapping), so that no copy removes the staging
// folder under another. A copy that meets the lock waits for it, up to 5 minutes, and then looks afresh at
// what is installed; past the wait the client is left for the rest of the sync, logged once.
#include "core/app_fwd.h"
#include "platform/files/lock_file.h"

#include <chrono>
#include <memory>
#include <string>

namespace tolvarin::wow {

inline constexpr const char* kLockName = ".tolvarin-lock";
inline constexpr std::chrono::minutes kLockWaitTotal{5};
inline constexpr std::chrono::milliseconds kLockFirstPause{20};
inline constexpr std::chrono::milliseconds kLockLongestPause{1000};

// The lock of one client's AddOns folder for as long as it lives. When the lock file cannot be made at all
// (a read-only folder) there is nothing to wait for: the work goes on without it and meets the failure
// itself.
class AddonsLock {
public:
    explicit operator bool() const { return entered_; }

private:
    friend AddonsLock lockAddons(core::App& app, const std::string& client);
    bool entered_ = false;
    std::unique_ptr<platform::LockFile> held_;
};

// Waits for the lock of `client`'s AddOns folder (created when missing) on app.lockClock. An empty result:
// leave that client, because another copy kept it past the wait (then or earlier in this sync) or the program
// is quitting. Call under app.mu.
AddonsLock lockAddons(core::App& app, const std::string& client);

} // namespace tolvarin::wow
