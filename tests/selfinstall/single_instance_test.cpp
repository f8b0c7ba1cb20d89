// The patience of the single-instance lock, on a fake clock: 20 attempts 500 ms apart, then giving up.
#include "selfinstall/single_instance.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace tolvarin::selfinstall {

namespace {
using std::chrono::milliseconds;

// Runs acquireInstanceLock on the fake clock with attempts that fail until attempt number `succeedAt`
// (1-based; 0 for never), and records when each attempt came, when the running copy was told of this start,
// and when the call returned.
struct Attempts {
    std::vector<milliseconds> attempts;
    std::vector<std::size_t> announcedAfter; // the number of attempts made at each announcement
    std::vector<milliseconds> announcedAt;
    milliseconds returnedAt{-1};
    bool held = false;
};

Attempts runAttempts(int succeedAt) {
    test::FakeClock clock;
    test::TempDir dir("retry");
    Attempts run;
    {
        test::ClockThread task(clock, [&] {
            platform::InstanceLock lock = acquireInstanceLock(
                [&] {
                    run.attempts.push_back(
                        std::chrono::duration_cast<milliseconds>(clock.now() - clock.start()));
                    if (static_cast<int>(run.attempts.size()) != succeedAt)
                        return platform::InstanceLock();
                    return platform::tryAcquireInstanceLock("TolvarinRetryTest", dir.path());
                },
                clock,
                [&] {
                    run.announcedAfter.push_back(run.attempts.size());
                    run.announcedAt.push_back(
                        std::chrono::duration_cast<milliseconds>(clock.now() - clock.start()));
                });
            run.held = lock.held();
            run.returnedAt = std::chrono::duration_cast<milliseconds>(clock.now() - clock.start());
        });
        clock.runUntilSeconds(60);
    }
    return run;
}
} // namespace

TEST(AcquireInstanceLock, GivesUpAfterTwentyAttemptsHalfASecondApart) {
    const Attempts run = runAttempts(0);
    EXPECT_FALSE(run.held);
    ASSERT_EQ(run.attempts.size(), 20u);
    for (std::size_t i = 0; i < run.attempts.size(); ++i)
        EXPECT_EQ(run.attempts[i], milliseconds(500 * static_cast<int>(i)));
    EXPECT_EQ(run.returnedAt, milliseconds(10000)) << "the last attempt is followed by its pause";
}

TEST(AcquireInstanceLock, TellsTheRunningCopyOnceRightAfterTheFirstRefusal) {
    for (int succeedAt : {0, 2, 20}) {
        SCOPED_TRACE(succeedAt);
        const Attempts run = runAttempts(succeedAt);
        EXPECT_EQ(run.announcedAfter, std::vector<std::size_t>{1});
        EXPECT_EQ(run.announcedAt, std::vector<milliseconds>{milliseconds(0)}) << "before the first pause";
    }
    const Attempts free = runAttempts(1);
    EXPECT_TRUE(free.held);
    EXPECT_TRUE(free.announcedAfter.empty()) << "nobody to tell when the lock was free";
}

TEST(AcquireInstanceLock, TakesTheLockAsSoonAsItIsFree) {
    const Attempts third = runAttempts(3);
    EXPECT_TRUE(third.held);
    EXPECT_EQ(third.attempts.size(), 3u);
    EXPECT_EQ(third.returnedAt, milliseconds(1000));

    const Attempts last = runAttempts(20);
    EXPECT_TRUE(last.held);
    EXPECT_EQ(last.returnedAt, milliseconds(9500));
}

} // namespace tolvarin::selfinstall
