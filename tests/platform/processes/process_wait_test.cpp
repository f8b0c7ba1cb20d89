// Waiting for a process by its id: a running one outlasts a short wait; an id no process has counts as ended.
#include "platform/processes/process_wait.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

TEST(ProcessWait, ARunningProcessOutlastsTheWait) {
    EXPECT_FALSE(waitForProcessEnd(currentProcessId(), std::chrono::milliseconds(50)));
}

TEST(ProcessWait, AnIdNoProcessHasIsEnded) {
    // Windows process ids are multiples of 4, and Linux ones stay below 2^22.
    EXPECT_TRUE(waitForProcessEnd(0xfffffff1u, std::chrono::seconds(10)));
}

} // namespace tolvarin::platform
