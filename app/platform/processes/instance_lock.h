#pragma once
// The lock that keeps one copy of the program running for each user. Windows: the named mutex
// "Local\<name>" (the Local namespace is kept apart for each logon); the existence of the object while a
// handle to it is open is the lock, it is never waited on or owned. POSIX: an exclusive flock on the file
// "<name>.lock" in a given folder (the data folder). Either way the system releases the lock when the
// process ends, however it ends, and a started program does not inherit it.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::platform {
// A lock that this process holds, or an empty one. Destroying a held lock releases it; the program keeps
// its lock for the whole life of the process.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const { return native_ != kNone; }

    // Used by the implementations only: the mutex handle or the file descriptor.
    static constexpr std::intptr_t kNone = -1;
    explicit InstanceLock(std::intptr_t native) : native_(native) {}

private:
    std::intptr_t native_ = kNone;
};

// One attempt, without waiting: a held lock, or an empty one when another process (or another attempt of
// this one) holds it or the system refused. `folder` is used on POSIX only, `name` by both.
InstanceLock tryAcquireInstanceLock(std::string_view name, const std::string& folder);
} // namespace tolvarin::platform
