// The POSIX single-instance lock: an flock on a file of the data folder.
#include "platform/processes/instance_lock.h"
#include "platform/processes/process_start.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <utility>

namespace tolvarin::platform {

TEST(InstanceLock, RefusesASecondHolderUntilReleased) {
    test::TempDir dir("lock-é");
    platform::InstanceLock first = platform::tryAcquireInstanceLock("TolvarinApp", dir.path());
    ASSERT_TRUE(first.held());
    EXPECT_TRUE(test::exists(dir.sub("TolvarinApp.lock")));
    EXPECT_FALSE(platform::tryAcquireInstanceLock("TolvarinApp", dir.path()).held());
    EXPECT_TRUE(platform::tryAcquireInstanceLock("Other", dir.path()).held());

    // Another process is refused too (flock -n exits 1 when the lock is taken).
    const Result<int> other =
        platform::runHiddenAndWait("flock", {"-n", dir.sub("TolvarinApp.lock"), "true"});
    ASSERT_TRUE(other.ok()) << other.error().message;
    EXPECT_EQ(other.value(), 1);

    platform::InstanceLock moved = std::move(first);
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(platform::tryAcquireInstanceLock("TolvarinApp", dir.path()).held());

    moved = platform::InstanceLock();
    EXPECT_TRUE(platform::tryAcquireInstanceLock("TolvarinApp", dir.path()).held());
}

TEST(InstanceLock, StartedProgramsDoNotKeepIt) {
    test::TempDir dir("lock-child");
    platform::InstanceLock lock = platform::tryAcquireInstanceLock("TolvarinApp", dir.path());
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(platform::startDetached("sleep", {"3"}).ok());
    lock = platform::InstanceLock();
    EXPECT_TRUE(platform::tryAcquireInstanceLock("TolvarinApp", dir.path()).held())
        << "the started program inherited the lock";
}

TEST(InstanceLock, MissingFolderGivesNoLock) {
    test::TempDir dir("lock-missing");
    EXPECT_FALSE(platform::tryAcquireInstanceLock("TolvarinApp", dir.sub("missing")).held());
}

} // namespace tolvarin::platform
