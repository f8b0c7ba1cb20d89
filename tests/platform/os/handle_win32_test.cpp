// The one owner of Win32 handles: what it closes, when, and what it leaves alone.
#include "platform/os/handle_win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tolvarin::platform {
namespace {
// A kind that records what it is asked to close instead of closing anything.
struct RecordingKind {
    using Native = HANDLE;
    // Static because close is static too: the record is shared by all Recorded owners and outlives
    // each test, hence the reset in SetUp.
    static inline std::vector<HANDLE> closed;
    static inline bool accepts = true;
    // Records the handle before answering, so a refused close is counted as well.
    static bool close(HANDLE h) {
        closed.push_back(h);
        return accepts;
    }
};
using Recorded = OwnedHandle<RecordingKind>;

// These numbers are no real handles; they are only used with RecordingKind, which never passes
// them to the system.
HANDLE fake(std::uintptr_t n) {
    return reinterpret_cast<HANDLE>(n);
}

class OwnedHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingKind::closed.clear();
        RecordingKind::accepts = true;
    }
};

// The system refuses to describe a closed handle, which makes the call's result the answer; the
// flags are not used.
bool isOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}
} // namespace

TEST_F(OwnedHandleTest, NullAndInvalidValueAreEmptyAndNeverClosed) {
    // Win32 has two ways to say "no handle": CreateEventW returns null on failure, CreateFileW
    // INVALID_HANDLE_VALUE.
    for (HANDLE none : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        Recorded h(none);
        EXPECT_FALSE(h);
        EXPECT_TRUE(h.close()) << "closing nothing succeeds";
    }
    EXPECT_TRUE(RecordingKind::closed.empty());
}

TEST_F(OwnedHandleTest, ClosesOnceWhenItGoesOutOfScope) {
    {
        Recorded h(fake(7));
        EXPECT_TRUE(h);
        EXPECT_EQ(h.get(), fake(7));
    }
    EXPECT_EQ(RecordingKind::closed, std::vector<HANDLE>{fake(7)});
}

TEST_F(OwnedHandleTest, MoveHandsOwnershipOverAndAssignmentClosesTheOldOne) {
    Recorded a(fake(1));
    Recorded b(std::move(a));
    EXPECT_FALSE(a); // NOLINT(bugprone-use-after-move): a moved-from owner is empty
    EXPECT_EQ(b.get(), fake(1));
    Recorded c(fake(2));
    c = std::move(b);
    EXPECT_EQ(RecordingKind::closed, std::vector<HANDLE>{fake(2)});
    EXPECT_EQ(c.get(), fake(1));
    // Handle 2 went at the assignment and handle 1 goes here. Handle 3 is still owned when the
    // record is checked.
    c.reset(fake(3));
    EXPECT_EQ(RecordingKind::closed, (std::vector<HANDLE>{fake(2), fake(1)}));
}

TEST_F(OwnedHandleTest, ReleaseGivesUpWithoutClosing) {
    Recorded h(fake(5));
    EXPECT_EQ(h.release(), fake(5));
    EXPECT_FALSE(h);
    EXPECT_TRUE(RecordingKind::closed.empty());
}

TEST_F(OwnedHandleTest, CloseReportsTheSystemsAnswerAndLeavesTheOwnerEmpty) {
    Recorded h(fake(9));
    RecordingKind::accepts = false;
    EXPECT_FALSE(h.close());
    EXPECT_FALSE(h);
    // The refused close was tried once, and the owner is already empty, so its destructor has
    // nothing left to retry.
    EXPECT_EQ(RecordingKind::closed, std::vector<HANDLE>{fake(9)});
}

TEST(KernelHandle, ClosesARealKernelObject) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        // The raw copy stays behind only to ask about the handle after its owner is gone.
        const KernelHandle event(raw);
        EXPECT_TRUE(isOpen(raw));
    }
    EXPECT_FALSE(isOpen(raw));
}
} // namespace tolvarin::platform
