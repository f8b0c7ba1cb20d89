// Which costs hold a download back: anything but an unknown or unrestricted connection, and nothing when the
// system cannot tell.
#include "platform/network/connection_cost.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvarin::platform {

TEST(ConnectionCost, MeteredUnlessUnknownOrUnrestricted) {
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(meteredCost(c.cost), c.metered) << c.what;
}

} // namespace tolvarin::platform
