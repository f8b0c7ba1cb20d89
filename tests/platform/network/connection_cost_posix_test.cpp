// POSIX has no connection cost: never metered.
#include "platform/network/connection_cost.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

TEST(ConnectionCostPosix, NoCostAndNeverMetered) {
    EXPECT_FALSE(connectionCost().has_value());
    EXPECT_FALSE(connectionMetered());
}

} // namespace tolvarin::platform
