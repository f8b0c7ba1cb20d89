#include "selfinstall/single_instance.h"

#include "selfinstall/second_start.h"

namespace tolvarin::selfinstall {

platform::InstanceLock acquireInstanceLock(const std::function<platform::InstanceLock()>& attempt,
                                           base::Clock& clock, const std::function<void()>& onFirstRefusal) {
    for (int i = 0; i < kInstanceLockAttempts; ++i) {
        platform::InstanceLock lock = attempt();
        if (lock.held())
            return lock;
        if (i == 0 && onFirstRefusal)
            onFirstRefusal();
        if (!clock.sleepFor(kInstanceLockPause))
            break;
    }
    return {};
}

} // namespace tolvarin::selfinstall

namespace tolvarin::selfinstall {

bool singleInstance(const std::string& dataDir, base::Clock& clock) {
    // Kept for the life of the process; the system frees it when the process ends, however it ends.
    static platform::InstanceLock held;
    platform::InstanceLock lock =
        acquireInstanceLock([&] { return platform::tryAcquireInstanceLock(kInstanceLockName, dataDir); },
                            clock, announceSecondStart);
    if (!lock.held())
        return false;
    held = std::move(lock);
    return true;
}

} // namespace tolvarin::selfinstall
