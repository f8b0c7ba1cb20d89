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

// Windows refuses a lock file pending its deletion as it refuses a folder where no file can be made; what the
// folder lists under the name tells them apart.
TEST(LockFile, WhatARefusedOpenLeadsTo) {
    struct Case {
        LockRefusal refusal;
        LockListing listing;
        LockRetry next;
    };
    using R = LockRefusal;
    using L = LockListing;
    const Case cases[] = {
        // Held: whatever the folder lists.
        {R::Shared, L::File, LockRetry::Busy},
        {R::Shared, L::Nothing, LockRetry::Busy},
        {R::Shared, L::Unlisted, LockRetry::Busy},
        // Denied: a file still listed is pending its deletion, and busy until it is gone.
        {R::Denied, L::File, LockRetry::Busy},
        // Denied with nothing under the name: the folder refuses the file, unless it went meanwhile.
        {R::Denied, L::Nothing, LockRetry::OpenAgain},
        // A folder or read-only file of that name, or a folder that cannot be listed: nothing to wait for.
        {R::Denied, L::Obstacle, LockRetry::Failed},
        {R::Denied, L::Unlisted, LockRetry::Failed},
        {R::Other, L::File, LockRetry::Failed},
        {R::Other, L::Nothing, LockRetry::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(afterLockRefusal(c.refusal, c.listing), c.next)
            << static_cast<int>(c.refusal) << "/" << static_cast<int>(c.listing);
}
} // namespace

} // namespace tolvarin::platform
