#pragma once
// A clock on which time passes only when the test lets it: hours of schedule run in milliseconds, in the
// order real time would give.
//
// The threads that wait on the clock ("participants") are registered before they start (ClockThread does
// that). Time moves only inside runUntil(), called from the test's own thread, and only while every
// participant waits: asleep on the clock, in waitUntil(), or finished. It then jumps to the earliest
// deadline and wakes the sleepers due at that time. A participant must not block on anything else for long:
// a lock that another participant may hold across a sleep is taken through waitUntil() (see lockMutex()).
#include "base/clock.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvarin::test {

class FakeClock final : public base::Clock {
public:
    FakeClock();

    TimePoint now() override;
    // Participants only.
    bool sleepUntil(TimePoint deadline) override;

    TimePoint start() const { return start_; }
    // Whole seconds since the clock was made: the time stamp that tests record.
    long long seconds();

    // Participants only: waits, counted as waiting, until `ready` holds. `ready` runs under the clock's lock,
    // now and after each notifyAll(). False when the clock is closed first.
    bool waitUntil(const std::function<bool()>& ready);
    void notifyAll();

    void addParticipant();
    void removeParticipant();

    // Test thread: lets time pass up to `until` and returns once every participant waits and no deadline
    // is left before it; the clock then reads `until`. A participant that stays busy for a minute of real
    // time fails the test and closes the clock.
    void runUntil(TimePoint until);
    void runUntilSeconds(long long secondsFromStart) {
        runUntil(start_ + std::chrono::seconds(secondsFromStart));
    }

    // Every sleep and wait returns false from now on; the tasks end.
    void close();

private:
    struct Sleeper {
        TimePoint deadline;
        bool woken = false;
    };
    struct Waiter {
        bool signaled = false;
    };

    const TimePoint start_;
    std::mutex mu_;
    std::condition_variable changed_;
    TimePoint now_;
    int running_ = 0; // participants neither asleep nor waiting
    bool closed_ = false;
    std::vector<Sleeper*> sleepers_;
    std::vector<Waiter*> waiters_;
};

// Takes `m` as a participant of `clock`; whoever unlocks it must call clock.notifyAll() afterwards. False
// (and `m` not taken) when the clock is closed first.
bool lockMutex(FakeClock& clock, std::mutex& m);

// A wall clock that reads the time the test sets, and moves only when the test moves it.
class FakeWallClock final : public base::WallClock {
public:
    explicit FakeWallClock(base::Timestamp start) : now_(start) {}

    base::Timestamp now() override {
        std::lock_guard lock(mu_);
        return now_;
    }
    void set(base::Timestamp t) {
        std::lock_guard lock(mu_);
        now_ = t;
    }
    void advance(std::chrono::seconds by) {
        std::lock_guard lock(mu_);
        now_.unixSeconds += by.count();
    }

private:
    std::mutex mu_;
    base::Timestamp now_;
};

// A participant thread of a fake clock. Destruction closes the clock and joins the thread.
class ClockThread {
public:
    ClockThread(FakeClock& clock, std::function<void()> body);
    ~ClockThread();
    ClockThread(const ClockThread&) = delete;
    ClockThread& operator=(const ClockThread&) = delete;

private:
    FakeClock& clock_;
    std::thread thread_;
};

} // namespace tolvarin::test
