#include "platform/files/lock_file.h"
#include "platform/files/lock_file_win32.h"

#include "platform/os/paths.h"
#include "platform/os/text_win32.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

namespace tolvarin::platform {

namespace {
// Windows keeps a lock file pending its deletion while another handle to it stays open, and refuses to open
// it meanwhile; Wine deletes it only at the last close too, but opens it again at once. The refusal is
// Windows', the rest (the other handle, the listing, the deletion at its close) the system's own.
class PendingWhileOpen final : public LockFileFaults {
public:
    PendingWhileOpen(std::string path, HANDLE other) : path_(std::move(path)), other_(other) {}
    ~PendingWhileOpen() override { letGo(); }
    bool deletePending(const std::string& path) override {
        ++opens_;
        return path == path_ && other_ != INVALID_HANDLE_VALUE;
    }
    void letGo() {
        if (other_ != INVALID_HANDLE_VALUE)
            CloseHandle(other_);
        other_ = INVALID_HANDLE_VALUE;
    }
    int opens() const { return opens_; }

private:
    std::string path_;
    HANDLE other_;
    std::atomic<int> opens_{0};
};

class FaultScope {
public:
    explicit FaultScope(LockFileFaults* faults) : previous_(setLockFileFaults(faults)) {}
    ~FaultScope() { setLockFileFaults(previous_); }

private:
    LockFileFaults* previous_;
};

TEST(LockFileWin32, ALockLetGoWhileAnotherHandleIsOpenIsBusyUntilItGoes) {
    test::TempDir dir{"lock-pending-é"};
    const std::string path = joinPath(dir.path(), ".tolvarin-lock");
    LockAttempt holder = tryTakeLockFile(path);
    ASSERT_EQ(holder.outcome, LockTake::Taken);
    // No access rights at all: a share mode of 0 does not refuse it (an indexer, Explorer reading
    // attributes).
    HANDLE other =
        CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE) << GetLastError();
    PendingWhileOpen faults(path, other);
    FaultScope scope(&faults);
    holder.lock.reset();
    EXPECT_TRUE(test::exists(path)); // listed until the other handle closes
    const LockAttempt pending = tryTakeLockFile(path);
    EXPECT_EQ(pending.outcome, LockTake::Busy);
    EXPECT_FALSE(pending.lock);
    EXPECT_EQ(faults.opens(), 1);

    faults.letGo();
    EXPECT_FALSE(test::exists(path));
    LockAttempt taken = tryTakeLockFile(path);
    EXPECT_EQ(taken.outcome, LockTake::Taken);
    EXPECT_TRUE(taken.lock);
    taken.lock.reset();
    EXPECT_FALSE(test::exists(path));
}

// Refused by every open with nothing under the name: no lock file can be made here. Refused once, by a file
// that went before the folder was looked at: the open right after takes it.
class DeniedOpens final : public LockFileFaults {
public:
    explicit DeniedOpens(int denials) : denials_(denials) {}
    bool deletePending(const std::string&) override { return ++opens_ <= denials_; }
    int opens() const { return opens_; }

private:
    int denials_;
    std::atomic<int> opens_{0};
};

TEST(LockFileWin32, ADenialWithNothingListedFailsUnlessTheNextOpenTakesIt) {
    test::TempDir dir{"lock-denied"};
    const std::string path = joinPath(dir.path(), ".tolvarin-lock");
    {
        DeniedOpens faults(1000);
        FaultScope scope(&faults);
        const LockAttempt attempt = tryTakeLockFile(path);
        EXPECT_EQ(attempt.outcome, LockTake::Failed);
        ASSERT_FALSE(attempt.failure.ok());
        EXPECT_NE(attempt.failure.error().message.find("verrou " + path), std::string::npos);
        EXPECT_EQ(faults.opens(), 2);
    }
    {
        DeniedOpens faults(1);
        FaultScope scope(&faults);
        LockAttempt attempt = tryTakeLockFile(path);
        EXPECT_EQ(attempt.outcome, LockTake::Taken);
        EXPECT_EQ(faults.opens(), 2);
    }
    EXPECT_FALSE(test::exists(path));
}

// A folder of that name refuses the open with an access denial, as a file pending its deletion does, but no
// lock file can replace it: nothing to wait for.
TEST(LockFileWin32, AFolderUnderTheNameFails) {
    test::TempDir dir{"lock-folder"};
    const std::string path = dir.mkdir(".tolvarin-lock");
    const LockAttempt attempt = tryTakeLockFile(path);
    EXPECT_EQ(attempt.outcome, LockTake::Failed);
    EXPECT_FALSE(attempt.lock);
    EXPECT_TRUE(test::exists(path));
}
} // namespace

} // namespace tolvarin::platform
