/*
 * Builds local timestamps from the system-specific clock and offset calls, and offers them through
 * the base::WallClock interface.
 */
#include "platform/env/wall_clock.h"

namespace tolvarin::platform {

base::Timestamp nowLocal() {
    // Read once, so that the offset belongs to the same instant as the seconds.
    const WallTime now = wallNow();
    return base::Timestamp{now.unixSeconds, now.nanos, localOffsetSeconds(now.unixSeconds)};
}

namespace {
class SystemWallClock final : public base::WallClock {
public:
    base::Timestamp now() override { return nowLocal(); }
};
} // namespace

base::WallClock& systemWallClock() {
    static SystemWallClock clock;
    return clock;
}

} // namespace tolvarin::platform
