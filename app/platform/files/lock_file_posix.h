#pragma once
// The POSIX lock file's test seam. Taking the lock is two system calls (the file opened, then locked) and
// letting it go is two (the name removed, then the file closed), and another process may come between
// them. A test puts its own takers there through this hook; the program never sets one. Only the POSIX
// build has it: on Windows each is one call.
#include <string>

namespace tolvarin::platform {

enum class LockStep {
    Opened,  // a taker has opened the file and not yet locked it
    Removed, // a holder has removed the file's name and not yet closed it
};

class LockFileSteps {
public:
    virtual ~LockFileSteps() = default;
    // Called on the thread that takes or lets go, with the lock file's path.
    virtual void reached(LockStep step, const std::string& path) = 0;
};

// Sets the process's hook (null: none) and returns the previous one.
LockFileSteps* setLockFileSteps(LockFileSteps* steps);

} // namespace tolvarin::platform
