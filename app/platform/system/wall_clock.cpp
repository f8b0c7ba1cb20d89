#include "platform/system/wall_clock.h"

namespace tolvarin::platform {

base::Timestamp nowLocal() {
    const WallTime now = wallNow();
    return base::Timestamp{now.unixSeconds, now.nanos, localOffsetSeconds(now.unixSeconds)};
}

} // namespace tolvarin::platform
