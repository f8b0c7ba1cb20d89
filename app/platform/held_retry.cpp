/*
 * Repeats a file call while its outcome says held, sleeping on the given clock between tries.
 * retryFileCall picks that clock and, when a hook is installed, lets it answer before the real
 * call.
 */
#include "platform/held_retry.h"

#include <algorithm>
#include <atomic>

namespace tolvarin::platform {

namespace {
// Not owned: a running retry keeps the pointer it loaded, so a replaced hook must outlive it.
std::atomic<HeldFileFaults*> installedFaults{nullptr};
} // namespace

CallOutcome retryHeld(const std::function<CallOutcome()>& attempt, base::Clock& clock) {
    CallOutcome outcome = attempt();
    if (outcome.ok() || !outcome.held)
        return outcome;
    const base::Clock::TimePoint deadline = clock.now() + kHeldRetryTotal;
    base::Clock::Duration pause = kHeldFirstPause;
    for (;;) {
        const base::Clock::TimePoint now = clock.now();
        if (now >= deadline)
            return outcome;
        (void)clock.sleepFor(std::min(pause, deadline - now));
        // With instant tries the pauses are 10, 20, 40, 80, 160, six times 250, then 190 ms, cut
        // to end at 2000.
        pause = std::min<base::Clock::Duration>(pause * 2, kHeldLongestPause);
        outcome = attempt();
        if (outcome.ok() || !outcome.held)
            return outcome;
    }
}

HeldFileFaults* setHeldFileFaults(HeldFileFaults* faults) {
    return installedFaults.exchange(faults);
}

CallOutcome retryFileCall(FileCall call, const std::string& path, unsigned long heldCode,
                          const std::function<CallOutcome()>& attempt) {
    HeldFileFaults* faults = installedFaults.load();
    if (faults == nullptr)
        return retryHeld(attempt, base::steadyClock());
    return retryHeld(
        [&]() -> CallOutcome {
            // The real call is skipped on this try, so the file stays untouched.
            if (faults->held(call, path))
                return {heldCode, true};
            return attempt();
        },
        faults->clock());
}

} // namespace tolvarin::platform
