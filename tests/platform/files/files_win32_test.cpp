#include "platform/files/files.h"
#include "platform/files/held_retry.h"
#include "platform/os/paths.h"
#include "platform/os/text_win32.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace tolvarin::platform {

namespace {
// Time that passes only in the retry's pauses.
class JumpClock final : public base::Clock {
public:
    TimePoint now() override { return now_; }
    bool sleepUntil(TimePoint deadline) override {
        now_ = std::max(now_, deadline);
        return true;
    }

private:
    TimePoint now_{};
};

// Holds nothing itself: lets go of a file another handle keeps open once the removal has tried `tries` times.
class ReleaseAfter final : public HeldFileFaults {
public:
    ReleaseAfter(HANDLE file, int tries) : file_(file), tries_(tries) {}
    bool held(FileCall call, const std::string&) override {
        if (call == FileCall::Remove && ++seen_ > tries_ && file_ != INVALID_HANDLE_VALUE) {
            CloseHandle(file_);
            file_ = INVALID_HANDLE_VALUE;
        }
        return false;
    }
    base::Clock& clock() override { return clock_; }
    int seen() const { return seen_; }

private:
    HANDLE file_;
    int tries_;
    std::atomic<int> seen_{0};
    JumpClock clock_;
};

// A deleted file that another program keeps open (with deletion shared, as a scanner does) stays listed until
// it lets go, and its folder is not empty meanwhile: the removal tries again.
TEST(RemoveTreeWin32, AFolderNotYetEmptyIsTriedAgain) {
    test::TempDir dir{"remove-held"};
    const std::string folder = dir.mkdir("Questie");
    const std::string file = dir.write("Questie/Held.lua", "held");
    HANDLE held = CreateFileW(widePath(file).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ReleaseAfter faults(held, 2);
    HeldFileFaults* previous = setHeldFileFaults(&faults);
    const Status removed = removeTree(folder);
    setHeldFileFaults(previous);
    EXPECT_TRUE(removed.ok()) << removed.error().message;
    EXPECT_FALSE(test::exists(folder));
    EXPECT_GE(faults.seen(), 2);
}
} // namespace

} // namespace tolvarin::platform
