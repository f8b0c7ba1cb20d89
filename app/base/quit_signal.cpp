/*
 * Holds one process-wide quit flag, with a mutex and condition variable that let a waiting thread
 * wake as soon as the flag is raised.
 */
#include "base/quit_signal.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tolvarin::base {

namespace {
std::atomic<bool> quitting{false};

struct Wake {
    std::mutex mu;
    std::condition_variable raised;
};

// Never destroyed: a detached sync thread may still be waiting while the process ends.
Wake& wake() {
    static Wake* shared = new Wake;
    return *shared;
}
} // namespace

void requestQuit() {
    Wake& w = wake();
    {
        // Changing the flag under the mutex keeps the change from falling between a waiter's test
        // and its sleep, where the notification would be lost and the wait would last until its
        // deadline.
        std::lock_guard lock(w.mu);
        quitting.store(true);
    }
    w.raised.notify_all();
}

bool quitRequested() {
    return quitting.load();
}

void clearQuitRequest() {
    std::lock_guard lock(wake().mu);
    quitting.store(false);
}

bool sleepUnlessQuit(Clock& clock, Clock::TimePoint deadline) {
    if (quitRequested())
        return false;
    // Another clock keeps its own time, so it must do the waiting itself; quit is then checked
    // only before and after the wait.
    if (&clock != &steadyClock())
        return clock.sleepUntil(deadline) && !quitRequested();
    Wake& w = wake();
    std::unique_lock lock(w.mu);
    w.raised.wait_until(lock, deadline, [] { return quitting.load(); });
    return !quitting.load();
}

} // namespace tolvarin::base
