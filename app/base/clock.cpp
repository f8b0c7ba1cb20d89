/*
 * Provides the one real clock over std::chrono; the instance is built on first use and shared by
 * every caller for the rest of the run.
 */
#include "base/clock.h"

#include <thread>

namespace tolvarin::base {

namespace {
class SteadyClock final : public Clock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    bool sleepUntil(TimePoint deadline) override {
        std::this_thread::sleep_until(deadline);
        return true;
    }
};
} // namespace

Clock& steadyClock() {
    static SteadyClock clock;
    return clock;
}

} // namespace tolvarin::base
