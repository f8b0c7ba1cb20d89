#include "platform/files/lock_file.h"

#include "platform/os/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
TEST(LockFile, OneHolderAtATimeAndNothingLeftOnceReleased) {
    test::TempDir dir{"lock-é"};
    const std::string path = joinPath(dir.path(), ".tolvarin-lock");
    LockAttempt first = tryTakeLockFile(path);
    ASSERT_EQ(first.outcome, LockTake::Taken) << (first.failure.ok() ? "" : first.failure.error().message);
    ASSERT_TRUE(first.lock);
    EXPECT_TRUE(test::exists(path));
    // A second open of the file is refused while the first holds it, in this process as in another.
    const LockAttempt second = tryTakeLockFile(path);
    EXPECT_EQ(second.outcome, LockTake::Busy);
    EXPECT_FALSE(second.lock);
    first.lock.reset();
    EXPECT_FALSE(test::exists(path));
    LockAttempt again = tryTakeLockFile(path);
    EXPECT_EQ(again.outcome, LockTake::Taken);
    again.lock.reset();
    EXPECT_FALSE(test::exists(path));
}

TEST(LockFile, AMissingFolderFailsInsteadOfWaiting) {
    test::TempDir dir{"lock"};
    const LockAttempt attempt = tryTakeLockFile(joinPath(dir.path(), "missing", ".tolvarin-lock"));
    EXPECT_EQ(attempt.outcome, LockTake::Failed);
    EXPECT_FALSE(attempt.lock);
    ASSERT_FALSE(attempt.failure.ok());
    EXPECT_NE(attempt.failure.error().message.find("verrou "), std::string::npos);
}
} // namespace

} // namespace tolvarin::platform
