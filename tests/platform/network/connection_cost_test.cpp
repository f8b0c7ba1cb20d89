// Which costs hold a download back: a fixed or variable level, or the roaming or over-the-limit flag with any
// level; nothing when the system cannot tell. The values are the system's bits: levels 0x0 unknown, 0x1
// unrestricted, 0x2 fixed, 0x4 variable; flags 0x10000 over the data limit, 0x20000 congested, 0x40000
// roaming, 0x80000 approaching the data limit.
#include "platform/network/connection_cost.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvarin::platform {

TEST(ConnectionCost, MeteredByItsLevelOrByRoamingOrOverTheLimit) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> cost;
        bool metered;
    };
    const Case cases[] = {
        {"no answer (the system failed)", std::nullopt, false},
        {"unknown", 0x0, false},
        {"unrestricted", 0x1, false},
        {"fixed (the Settings switch)", 0x2, true},
        {"variable", 0x4, true},
        {"fixed, over the limit", 0x2 | 0x10000, true},
        {"unrestricted, roaming", 0x1 | 0x40000, true},
        {"unrestricted, over the limit", 0x1 | 0x10000, true},
        {"unrestricted, congested", 0x1 | 0x20000, false},
        {"unrestricted, approaching the limit", 0x1 | 0x80000, false},
        {"unrestricted, congested and approaching the limit", 0x1 | 0x20000 | 0x80000, false},
        {"unknown, roaming", 0x0 | 0x40000, true},
        {"unknown, congested", 0x0 | 0x20000, false},
        {"variable, congested", 0x4 | 0x20000, true},
        {"fixed, approaching the limit", 0x2 | 0x80000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meteredCost(c.cost), c.metered) << c.what;
}

} // namespace tolvarin::platform
