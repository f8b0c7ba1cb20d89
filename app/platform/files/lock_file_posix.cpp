#include "platform/files/lock_file_posix.h"
#include "platform/files/lock_file.h"
#include "platform/os/handle_posix.h"
#include "platform/os/system_error.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvarin::platform {

namespace {
std::atomic<LockFileSteps*> installedSteps{nullptr};

void reached(LockStep step, const std::string& path) {
    if (LockFileSteps* steps = installedSteps.load())
        steps->reached(step, path);
}

class PosixLockFile final : public LockFile {
public:
    PosixLockFile(OwnedFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
    // Removed while still locked: a process that opened the name meanwhile finds, once it has the lock,
    // that its file is no longer the one under the name, and tries again.
    ~PosixLockFile() override {
        ::unlink(path_.c_str());
        reached(LockStep::Removed, path_);
        fd_.reset();
    }

private:
    OwnedFd fd_;
    std::string path_;
};

LockAttempt failedWith(const std::string& path, int err) {
    return {LockTake::Failed, nullptr, systemError("verrou " + path, err)};
}
} // namespace

LockFileSteps* setLockFileSteps(LockFileSteps* steps) {
    return installedSteps.exchange(steps);
}

LockAttempt tryTakeLockFile(const std::string& path) {
    // flock belongs to the open file description: a second open of the file, in this process or another, is
    // refused while the first holds it.
    for (int round = 0; round < 8; ++round) {
        OwnedFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (!fd)
            return failedWith(path, errno);
        reached(LockStep::Opened, path);
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            fd.reset();
            if (err == EWOULDBLOCK || err == EINTR)
                return {LockTake::Busy, nullptr, {}};
            return failedWith(path, err);
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return {LockTake::Taken, std::make_unique<PosixLockFile>(std::move(fd), path), {}};
        // The holder removed the file between this open and this lock: the next round opens the new one.
    }
    return {LockTake::Busy, nullptr, {}};
}

} // namespace tolvarin::platform
