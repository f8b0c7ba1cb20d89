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
    // Another process (or another attempt of this one) holds it, or has just let it go and the file is
    // pending its deletion (Windows).
    Busy,
    Failed, // the file cannot be made (a missing or read-only folder): nothing to wait for
};

struct LockAttempt {
    LockTake outcome = LockTake::Failed;
    std::unique_ptr<LockFile> lock; // set when Taken
    Status failure;                 // set when Failed
};

// One attempt, without waiting. A started program does not inherit the lock.
LockAttempt tryTakeLockFile(const std::string& path);

// Windows: a holder that lets go deletes the file, but while any other handle to it stays open (a scanner,
// the indexer, a sync client, Explorer reading its attributes: a handle with no access rights passes a share
// mode of 0) the file is pending deletion, and opening it or reading its attributes fails with an access
// denial, as a folder in which no file can be made does. The folder still lists a file pending deletion under
// its name, and lists nothing there when it refuses the file itself: that tells the two apart.

// How the system refused to open the lock file.
enum class LockRefusal {
    Shared, // a sharing or lock violation: a holder has it open
    Denied, // an access denial
    Other,  // anything else (a missing folder, a bad name)
};

// What the folder lists under the lock file's exact name.
enum class LockListing {
    Nothing,  // no entry of that name
    File,     // a file that is not read-only: the lock file, held or pending its deletion
    Obstacle, // a folder or a read-only file of that name, which no lock file can replace
    Unlisted, // the folder cannot be listed
};

enum class LockRetry {
    Busy,      // wait and try again later
    OpenAgain, // the file went between the open and the listing: open it once more at once
    Failed,    // no lock file can be made here
};

// The decision after a refused open.
LockRetry afterLockRefusal(LockRefusal refusal, LockListing listing);

} // namespace tolvarin::platform
