/*
 * Takes the lock file in a client's AddOns folder, retrying with growing pauses while another
 * holder has it, until a deadline or a quit request. The result counts as entered only when the
 * wait ended in something other than Busy.
 */
#include "wow/addons_lock.h"

#include "base/quit_signal.h"
#include "core/app.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"

#include <algorithm>

namespace tolvarin::wow {

AddonsLock lockAddons(core::App& app, const std::string& client) {
    AddonsLock result;
    if (app.clientBusy(client) || base::quitRequested())
        return result;
    const std::string addons = platform::joinPath(client, "Interface", "AddOns");
    const std::string path = platform::joinPath(addons, kLockName);
    base::Clock& clock = *app.lockClock;
    const base::Clock::TimePoint deadline = clock.now() + kLockWaitTotal;
    base::Clock::Duration pause = kLockFirstPause;
    bool madeFolder = false;
    for (;;) {
        platform::LockAttempt attempt = platform::tryTakeLockFile(path);
        // The flag allows a single attempt at making the folder, so a take that keeps failing
        // cannot loop here.
        if (attempt.outcome == platform::LockTake::Failed && !madeFolder) {
            // A client without an AddOns folder yet: the install would make it anyway.
            madeFolder = true;
            if (platform::makeDirs(addons).ok())
                continue;
        }
        if (attempt.outcome != platform::LockTake::Busy) {
            result.entered_ = true;
            result.held_ = std::move(attempt.lock);
            return result;
        }
        const base::Clock::TimePoint now = clock.now();
        if (now >= deadline) {
            app.markClientBusy(client);
            app.logf("dossier occupé par une autre session : %s", client);
            return result;
        }
        // The sleep is cut to the time left: with 1 s left and a pause of 4 s it lasts 1 s, then
        // one last take follows. A quit returns without marking the client busy.
        if (!base::sleepUnlessQuit(clock, now + std::min(pause, deadline - now)))
            return result;
        pause = std::min<base::Clock::Duration>(pause * 2, kLockLongestPause);
    }
}

} // namespace tolvarin::wow
