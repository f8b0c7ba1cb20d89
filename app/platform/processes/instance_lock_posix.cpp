#include "platform/processes/instance_lock.h"

#include "platform/os/handle_posix.h"
#include "platform/os/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace tolvarin::platform {
InstanceLock::~InstanceLock() {
    if (held())
        close(static_cast<int>(native_));
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (held())
            close(static_cast<int>(native_));
        native_ = std::exchange(other.native_, kNone);
    }
    return *this;
}

// flock belongs to the open file description: a second open of the same file, in this process or another,
// is refused while the first is open. O_CLOEXEC keeps started programs from inheriting (and keeping) it.
InstanceLock tryAcquireInstanceLock(std::string_view name, const std::string& folder) {
    const std::string path = joinPath(folder, std::string(name) + ".lock");
    OwnedFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return {};
    return InstanceLock(fd.release());
}
} // namespace tolvarin::platform
