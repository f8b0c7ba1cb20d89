/*
 * Simulates time by counting the participants that are busy. Each sleep or wait lowers the count
 * and blocks on one shared condition variable; runUntil() waits for the count to reach zero, moves
 * the time to the next deadline and wakes whoever is due. The side that wakes a participant raises
 * the count on its behalf, under the same lock, so time cannot move again before that thread has
 * run.
 */
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvarin::test {

namespace {
// Far from the steady clock's zero, so that no test computes a time before it.
constexpr auto kFakeStart = base::Clock::TimePoint{} + std::chrono::hours(1000);
// Real time a participant may stay busy before the test is declared stuck.
constexpr auto kStuckAfter = std::chrono::seconds(60);

// The item must be in the vector, since erasing the end iterator is undefined.
template <class T> void eraseOne(std::vector<T*>& v, T* item) {
    v.erase(std::find(v.begin(), v.end(), item));
}
} // namespace

FakeClock::FakeClock() : start_(kFakeStart), now_(kFakeStart) {}

base::Clock::TimePoint FakeClock::now() {
    std::lock_guard lock(mu_);
    return now_;
}

long long FakeClock::seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(now() - start_).count();
}

bool FakeClock::sleepUntil(TimePoint deadline) {
    std::unique_lock lock(mu_);
    if (closed_)
        return false;
    // A deadline already reached returns at once and leaves the busy count alone.
    if (deadline <= now_)
        return true;
    Sleeper self{deadline};
    sleepers_.push_back(&self);
    --running_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return self.woken || closed_; });
    // The vector points at an object on this thread's stack, so the entry must go before the
    // function returns.
    eraseOne(sleepers_, &self);
    // runUntil() has already counted a woken sleeper. Only one released by close() counts itself
    // again.
    if (!self.woken)
        ++running_;
    return self.woken;
}

bool FakeClock::waitUntil(const std::function<bool()>& ready) {
    std::unique_lock lock(mu_);
    for (;;) {
        if (ready())
            return true;
        if (closed_)
            return false;
        Waiter self;
        waiters_.push_back(&self);
        --running_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return self.signaled || closed_; });
        eraseOne(waiters_, &self);
        if (!self.signaled)
            ++running_;
    }
}

void FakeClock::notifyAll() {
    std::lock_guard lock(mu_);
    // The woken waiters count as running from this moment, so that time cannot move before they have
    // looked again.
    for (Waiter* w : waiters_)
        if (!w->signaled) {
            w->signaled = true;
            ++running_;
        }
    changed_.notify_all();
}

void FakeClock::addParticipant() {
    std::lock_guard lock(mu_);
    ++running_;
}

void FakeClock::removeParticipant() {
    std::lock_guard lock(mu_);
    --running_;
    changed_.notify_all();
}

void FakeClock::runUntil(TimePoint until) {
    std::unique_lock lock(mu_);
    for (;;) {
        if (!changed_.wait_for(lock, kStuckAfter, [&] { return running_ == 0 || closed_; })) {
            ADD_FAILURE() << "a task of the fake clock stayed busy; closing the clock";
            closed_ = true;
            changed_.notify_all();
            return;
        }
        if (closed_)
            return;
        Sleeper* first = nullptr;
        for (Sleeper* s : sleepers_)
            if (!s->woken && (first == nullptr || s->deadline < first->deadline))
                first = s;
        // With sleepers due at 10 s and 30 s, runUntil(20 s) first stops at 10 s, then finds 30 s
        // too late and sets the clock to 20 s. The max keeps an earlier limit from turning time
        // back.
        if (first == nullptr || first->deadline > until) {
            now_ = std::max(now_, until);
            return;
        }
        now_ = first->deadline;
        for (Sleeper* s : sleepers_)
            if (!s->woken && s->deadline <= now_) {
                s->woken = true;
                ++running_;
            }
        changed_.notify_all();
    }
}

void FakeClock::close() {
    std::lock_guard lock(mu_);
    closed_ = true;
    changed_.notify_all();
}

bool lockMutex(FakeClock& clock, std::mutex& m) {
    return clock.waitUntil([&] { return m.try_lock(); });
}

ClockThread::ClockThread(FakeClock& clock, std::function<void()> body) : clock_(clock) {
    // Registered before the thread exists; otherwise runUntil() could find nobody busy and let
    // time pass before the body starts.
    clock_.addParticipant();
    thread_ = std::thread([this, body = std::move(body)] {
        body();
        clock_.removeParticipant();
    });
}

ClockThread::~ClockThread() {
    // Closing comes first, because a body asleep on the clock would otherwise never return and the
    // join would hang.
    clock_.close();
    thread_.join();
}

} // namespace tolvarin::test
