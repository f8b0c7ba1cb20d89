#include "selfinstall/single_instance.h"

namespace tolvarin::selfinstall {

platform::InstanceLock acquireInstanceLock(const std::function<platform::InstanceLock()>& attempt,
                                           base::Clock& clock) {
    for (int i = 0; i < kInstanceLockAttempts; ++i) {
        platform::InstanceLock lock = attempt();
        if (lock.held())
            return lock;
        if (!clock.sleepFor(kInstanceLockPause))
            break;
    }
    return {};
}

} // namespace tolvarin::selfinstall
