/*
 * Decides for each try of a file call on a path whether it must fail, from two tables: tries left
 * to fail, and a moment on the fake clock until which it fails. The retry's sleeps move that
 * clock, which is how a timed hold ends. One mutex guards the tables, the clock and the tally.
 */
#include "support/held_files.h"

#include <algorithm>

namespace tolvarin::test {

HeldFiles::HeldFiles() : previous_(platform::setHeldFileFaults(this)) {}

HeldFiles::~HeldFiles() {
    platform::setHeldFileFaults(previous_);
}

void HeldFiles::hold(platform::FileCall call, const std::string& path, int tries) {
    std::lock_guard lock(mu_);
    holds_[{call, path}] = tries;
}

void HeldFiles::holdFor(platform::FileCall call, const std::string& path, std::chrono::milliseconds span) {
    std::lock_guard lock(mu_);
    heldUntil_[{call, path}] = elapsed_ + span;
}

void HeldFiles::release(platform::FileCall call, const std::string& path) {
    std::lock_guard lock(mu_);
    holds_.erase({call, path});
    heldUntil_.erase({call, path});
}

int HeldFiles::heldTries() const {
    std::lock_guard lock(mu_);
    return heldTries_;
}

std::chrono::milliseconds HeldFiles::waited() const {
    std::lock_guard lock(mu_);
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed_);
}

bool HeldFiles::held(platform::FileCall call, const std::string& path) {
    std::lock_guard lock(mu_);
    // A timed hold is checked first and uses up no counted try. Its end is exclusive: a 500 ms
    // span set at 0 holds at 499 ms and no longer at 500 ms.
    if (const auto timed = heldUntil_.find({call, path});
        timed != heldUntil_.end() && elapsed_ < timed->second) {
        ++heldTries_;
        return true;
    }
    const auto found = holds_.find({call, path});
    if (found == holds_.end() || found->second == 0)
        return false;
    // A negative count stays as it is; a count of 2 falls to 0 in two tries and the third passes.
    if (found->second > 0)
        --found->second;
    ++heldTries_;
    return true;
}

base::Clock::TimePoint HeldFiles::Clock::now() {
    std::lock_guard lock(owner_.mu_);
    return TimePoint{} + owner_.elapsed_;
}

bool HeldFiles::Clock::sleepUntil(TimePoint deadline) {
    std::lock_guard lock(owner_.mu_);
    // A deadline already past must not turn the clock back.
    owner_.elapsed_ = std::max(owner_.elapsed_, deadline - TimePoint{});
    return true;
}

} // namespace tolvarin::test
