// The system's own answer: the network list manager is reached and gives a cost (Wine answers for its one
// connection; a Windows PC for the one in use).
#include "platform/network/connection_cost.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

namespace tolvarin::platform {

TEST(ConnectionCostLive, TheSystemAnswersWithOrWithoutAnApartment) {
    const std::optional<std::uint32_t> fresh = connectionCost();
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(connectionMetered(), meteredCost(fresh)) << *fresh;

    // A thread that already lives in another apartment (the tray's) is answered in that one, and keeps it.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    EXPECT_EQ(connectionCost(), fresh);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE) << "still apartment-threaded";
    CoUninitialize();
    CoUninitialize();
}

} // namespace tolvarin::platform
