/*
 * Repeats a file call while another program holds the file, sleeping between tries. retryFileCall
 * chooses the clock and, when a hook is installed, lets it refuse a try before the real call;
 * retryHeld then runs the loop. The installed hook is one atomic pointer shared by the whole
 * process.
 */
#include "platform/files/held_retry.h"

#include "base/quit_signal.h"

#include <algorithm>
#include <atomic>

namespace tolvarin::platform {

namespace {
std::atomic<HeldFileFaults*> installedFaults{nullptr};
} // namespace

CallOutcome retryHeld(const std::function<CallOutcome()>& attempt, base::Clock& clock,
                      const HeldPatience& patience) {
    CallOutcome outcome = attempt();
    if (outcome.ok() || !outcome.held)
        return outcome;
    // Counted from the first failure, so a slow first try uses up none of the total.
    const base::Clock::TimePoint deadline = clock.now() + patience.total;
    base::Clock::Duration pause = kHeldFirstPause;
    for (;;) {
        const base::Clock::TimePoint now = clock.now();
        if (now >= deadline)
            return outcome;
        // Cut at the deadline so that a last try falls there. With the default patience and
        // instant tries, pauses of 10, 20, 40, 80 and 160 ms and six of 250 reach 1810 ms, and the
        // last is 190.
        const base::Clock::TimePoint wakeAt = now + std::min(pause, deadline - now);
        if (patience.endsOnQuit) {
            if (!base::sleepUnlessQuit(clock, wakeAt))
                return outcome;
        } else {
            (void)clock.sleepUntil(wakeAt);
        }
        pause = std::min<base::Clock::Duration>(pause * 2, patience.longestPause);
        outcome = attempt();
        if (outcome.ok() || !outcome.held)
            return outcome;
    }
}

HeldFileFaults* setHeldFileFaults(HeldFileFaults* faults) {
    return installedFaults.exchange(faults);
}

CallOutcome retryFileCall(FileCall call, const std::string& path, unsigned long heldCode,
                          const std::function<CallOutcome()>& attempt, const HeldPatience& patience) {
    // Loaded once, so every try of this call uses the same hook and clock; the hook must outlive
    // the call.
    HeldFileFaults* faults = installedFaults.load();
    if (faults == nullptr)
        return retryHeld(attempt, base::steadyClock(), patience);
    return retryHeld(
        [&]() -> CallOutcome {
            if (faults->held(call, path))
                return {heldCode, true};
            return attempt();
        },
        faults->clock(), patience);
}

} // namespace tolvarin::platform
