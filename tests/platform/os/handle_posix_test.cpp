// The one owner of POSIX descriptors: what it closes, when, and what it leaves alone.
#include "platform/os/handle_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tolvarin::platform {
namespace {
bool isOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}
} // namespace

TEST(OwnedFd, ClosesOnScopeEndResetAndMoveAssignment) {
    OwnedFd read, write;
    ASSERT_TRUE(openPipe(read, write));
    const int r = read.get();
    const int w = write.get();
    EXPECT_TRUE(isOpen(r) && isOpen(w));
    EXPECT_NE(fcntl(r, F_GETFD) & FD_CLOEXEC, 0) << "started programs never inherit it";
    {
        OwnedFd moved(std::move(read));
        EXPECT_FALSE(read);
        EXPECT_EQ(moved.get(), r);
    }
    EXPECT_FALSE(isOpen(r));

    OwnedFd other(dup(w));
    const int o = other.get();
    ASSERT_TRUE(isOpen(o));
    other = std::move(write);
    EXPECT_FALSE(isOpen(o)) << "the descriptor replaced is closed";
    EXPECT_TRUE(isOpen(w));
    other.reset();
    EXPECT_FALSE(isOpen(w));
}

TEST(OwnedFd, ReleaseGivesUpAndCloseReports) {
    OwnedFd read, write;
    ASSERT_TRUE(openPipe(read, write, O_NONBLOCK));
    EXPECT_NE(fcntl(read.get(), F_GETFL) & O_NONBLOCK, 0);
    const int kept = read.release();
    EXPECT_FALSE(read);
    EXPECT_TRUE(read.close()) << "closing nothing succeeds";
    EXPECT_TRUE(isOpen(kept));
    EXPECT_EQ(::close(kept), 0);

    EXPECT_TRUE(write.close());
    EXPECT_FALSE(write);

    // A descriptor closed behind the owner's back: the system refuses, and the owner says so.
    OwnedFd stale(dup(STDERR_FILENO));
    ASSERT_TRUE(stale);
    ASSERT_EQ(::close(stale.get()), 0);
    EXPECT_FALSE(stale.close());
    EXPECT_EQ(errno, EBADF);
}
} // namespace tolvarin::platform
