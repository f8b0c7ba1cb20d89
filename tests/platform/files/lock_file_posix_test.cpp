// The POSIX lock file when other takers come between the system calls of a take or a release: however they
// fall, one holder at a time.
#include "platform/files/lock_file.h"
#include "platform/files/lock_file_posix.h"

#include "platform/os/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvarin::platform {

namespace {
// Runs `act` at the first time a lock file call reaches `step`, and never again (the takers it starts reach
// the steps too).
class AtStep final : public LockFileSteps {
public:
    AtStep(LockStep step, std::function<void()> act) : step_(step), act_(std::move(act)) {
        previous_ = setLockFileSteps(this);
    }
    ~AtStep() override { setLockFileSteps(previous_); }
    AtStep(const AtStep&) = delete;
    AtStep& operator=(const AtStep&) = delete;

    void reached(LockStep step, const std::string&) override {
        if (step != step_ || done_)
            return;
        done_ = true;
        act_();
    }
    bool done() const { return done_; }

private:
    LockStep step_;
    std::function<void()> act_;
    bool done_ = false;
    LockFileSteps* previous_ = nullptr;
};

class LockFileBetweenCalls : public ::testing::Test {
protected:
    test::TempDir dir{"lock-é"};
    const std::string path = joinPath(dir.path(), ".tolvarin-lock");
};

// B opens the file while A holds it; A lets go and C takes the lock, on a new file, before B locks the file
// it opened: B's lock is on a file that no longer bears the name, and B finds C's.
TEST_F(LockFileBetweenCalls, ATakerWhoseFileWasRemovedMeanwhileFindsTheNextHolder) {
    LockAttempt a = tryTakeLockFile(path);
    ASSERT_EQ(a.outcome, LockTake::Taken);
    LockAttempt c;
    AtStep between(LockStep::Opened, [&] {
        a.lock.reset();
        c = tryTakeLockFile(path);
    });
    const LockAttempt b = tryTakeLockFile(path);
    ASSERT_TRUE(between.done());
    EXPECT_EQ(c.outcome, LockTake::Taken);
    EXPECT_EQ(b.outcome, LockTake::Busy);
    EXPECT_FALSE(b.lock);
    c.lock.reset();
    EXPECT_FALSE(test::exists(path));
}

// A lets go: C comes once the name is removed and before A's file is closed, and takes the lock on a new
// file; D, after the release, finds C holding it.
TEST_F(LockFileBetweenCalls, ATakerDuringAReleaseMakesTheOneFileThatCounts) {
    LockAttempt a = tryTakeLockFile(path);
    ASSERT_EQ(a.outcome, LockTake::Taken);
    LockAttempt c;
    {
        AtStep between(LockStep::Removed, [&] { c = tryTakeLockFile(path); });
        a.lock.reset();
        ASSERT_TRUE(between.done());
    }
    EXPECT_EQ(c.outcome, LockTake::Taken);
    EXPECT_TRUE(test::exists(path));
    const LockAttempt d = tryTakeLockFile(path);
    EXPECT_EQ(d.outcome, LockTake::Busy);
    c.lock.reset();
    EXPECT_FALSE(test::exists(path));
}
} // namespace

} // namespace tolvarin::platform
