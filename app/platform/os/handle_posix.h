#pragma once
// The one owner of every POSIX descriptor this layer opens: it closes the descriptor on every way out. Only
// app/platform's POSIX files use this header.
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tolvarin::platform {

class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { reset(); }
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }

    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }

    // Closes the descriptor held (if any) and holds `fd` instead.
    void reset(int fd = -1) {
        const int old = std::exchange(fd_, fd);
        if (old >= 0)
            (void)::close(old);
    }

    // Closes now and tells whether the system accepted it (errno tells why not): a write may report its
    // failure only when the file is closed. An empty owner closes successfully. The descriptor is gone
    // either way, so a failed close is never retried.
    [[nodiscard]] bool close() {
        const int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

// A pipe, both ends closed on exec and opened with `flags` besides (O_NONBLOCK); false, errno telling why,
// when the system gives none.
[[nodiscard]] inline bool openPipe(OwnedFd& read, OwnedFd& write, int flags = 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | flags) != 0)
        return false;
    read.reset(fds[0]);
    write.reset(fds[1]);
    return true;
}

} // namespace tolvarin::platform
