#pragma once
// An exclusive lock between processes, in the shape of a file that exists only while it is held, so that
// nothing of it stays in the folder it guards. Windows: the file opened without any sharing and with
// FILE_FLAG_DELETE_ON_CLOSE (another account's process can open nothing else of ours, and it works on
// network drives too); POSIX: an flock on the file, which the holder removes before letting go. Either way
// the system releases the lock when its process ends, however it ends; a killed POSIX process leaves the
// empty file, which the next holder removes.
#include "base/error.h"

#include <memory>
#include <string>

namespace tolvarin::platform {

// A held lock; destroying it releases it and removes the file.
class LockFile {
public:
    virtual ~LockFile() = default;
};

enum class LockTake {
    Taken,
    Busy,   // another process (or another attempt of this one) holds it
    Failed, // the file cannot be made (a missing or read-only folder): nothing to wait for
};

struct LockAttempt {
    LockTake outcome = LockTake::Failed;
    std::unique_ptr<LockFile> lock; // set when Taken
    Status failure;                 // set when Failed
};

// One attempt, without waiting. A started program does not inherit the lock.
LockAttempt tryTakeLockFile(const std::string& path);

} // namespace tolvarin::platform
