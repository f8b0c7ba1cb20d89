#include "platform/held_retry.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tolvarin::platform {

namespace {
class SystemRetryClock final : public RetryClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void sleepFor(Duration pause) override { std::this_thread::sleep_for(pause); }
};

std::atomic<HeldFileFaults*> installedFaults{nullptr};
} // namespace

RetryClock& systemRetryClock() {
    static SystemRetryClock clock;
    return clock;
}

CallOutcome retryHeld(const std::function<CallOutcome()>& attempt, RetryClock& clock) {
    CallOutcome outcome = attempt();
    if (outcome.ok() || !outcome.held)
        return outcome;
    const RetryClock::TimePoint deadline = clock.now() + kHeldRetryTotal;
    RetryClock::Duration pause = kHeldFirstPause;
    for (;;) {
        const RetryClock::TimePoint now = clock.now();
        if (now >= deadline)
            return outcome;
        clock.sleepFor(std::min(pause, deadline - now));
        pause = std::min<RetryClock::Duration>(pause * 2, kHeldLongestPause);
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
        return retryHeld(attempt, systemRetryClock());
    return retryHeld(
        [&]() -> CallOutcome {
            if (faults->held(call, path))
                return {heldCode, true};
            return attempt();
        },
        faults->clock());
}

} // namespace tolvarin::platform
