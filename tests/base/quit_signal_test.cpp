#include "base/quit_signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tolvarin::base {

namespace {
// The steady clock's wait ends when quit is requested, not at its deadline an hour away (a fault shows as
// the test's time-out).
TEST(QuitSignal, EndsASteadyWaitAtOnceAndLaterWaitsAtTheirStart) {
    std::atomic<bool> slept{true};
    std::atomic<bool> started{false};
    std::thread waiter([&] {
        started = true;
        slept = sleepUnlessQuit(steadyClock(), steadyClock().now() + std::chrono::hours(1));
    });
    while (!started)
        std::this_thread::yield();
    requestQuit();
    waiter.join();
    EXPECT_FALSE(slept);
    EXPECT_TRUE(quitRequested());
    EXPECT_FALSE(sleepUnlessQuit(steadyClock(), steadyClock().now() + std::chrono::hours(1)));
    clearQuitRequest();
    EXPECT_FALSE(quitRequested());
    EXPECT_TRUE(sleepUnlessQuit(steadyClock(), steadyClock().now()));
}
} // namespace

} // namespace tolvarin::base
