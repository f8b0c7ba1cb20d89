/*
 * Turns a refused open of the lock file into the caller's next move.
 */
#include "platform/files/lock_file.h"

namespace tolvarin::platform {

LockRetry afterLockRefusal(LockRefusal refusal, LockListing listing) {
    switch (refusal) {
    case LockRefusal::Shared:
        return LockRetry::Busy;
    case LockRefusal::Other:
        return LockRetry::Failed;
    case LockRefusal::Denied:
        break;
    }
    // Reached only for an access denial, the one refusal that needs the folder's listing to be
    // told apart.
    switch (listing) {
    case LockListing::File:
        return LockRetry::Busy;
    case LockListing::Nothing:
        return LockRetry::OpenAgain;
    case LockListing::Obstacle:
    case LockListing::Unlisted:
        break;
    }
    return LockRetry::Failed;
}

} // namespace tolvarin::platform
