/*
 * Checks the text of a log line, the clock it is stamped from and the locking around the sink.
 * Logger turns each message into a line with logLine and hands it to the sink as a single call, so
 * a sink needs no lock.
 */
#include "core/logger.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tolvarin::core {

// The offset is added to the UTC seconds before formatting, and a line feed is added only when the
// text lacks one.
TEST(LogLine, FormAndClosingLineFeed) {
    const base::Timestamp t{1765000000, 0, 3600}; // 2025-12-06 06:46:40 at +01:00
    EXPECT_EQ(logLine(t, "Tolvarin app 0.4.4 démarrée"), "2025/12/06 06:46:40 Tolvarin app 0.4.4 démarrée\n");
    EXPECT_EQ(logLine(t, "déjà fini\n"), "2025/12/06 06:46:40 déjà fini\n");
    EXPECT_EQ(logLine(base::Timestamp{0, 0, 0}, ""), "1970/01/01 00:00:00 \n");
}

TEST(Logger, StampsEachLineWithItsClocksLocalTime) {
    test::FakeWallClock clock{base::Timestamp{1765000000, 0, 3600}};
    std::vector<std::string> writes;
    Logger log([&](std::string_view line) { writes.emplace_back(line); }, &clock);
    log.write("un");
    clock.advance(std::chrono::seconds(61));
    log.write("deux");
    EXPECT_EQ(writes, (std::vector<std::string>{"2025/12/06 06:46:40 un\n", "2025/12/06 06:47:41 deux\n"}));
}

TEST(Logger, LinesOfDifferentThreadsNeverInterleave) {
    // The sink has no lock of its own: the logger must never enter it from two threads at once.
    std::vector<std::string> writes;
    // Counts the threads inside the sink: fetch_add returns the earlier value, so anything but 0
    // means another is still there. The yield gives others a chance to enter.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    Logger log([&](std::string_view line) {
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        writes.emplace_back(line);
        std::this_thread::yield();
        inside.fetch_sub(1);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.write(std::string(50, static_cast<char>('a' + t)));
        });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(writes.size(), 800u);
    for (const auto& line : writes) {
        // The stamp takes 20 characters: 10 of date, a space, 8 of time and a space.
        const std::string body = line.substr(20, 50);
        EXPECT_EQ(body, std::string(50, body[0]));
        EXPECT_EQ(line.back(), '\n');
    }
}

} // namespace tolvarin::core
