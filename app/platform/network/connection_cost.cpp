#include "platform/network/connection_cost.h"

namespace tolvarin::platform {
bool meteredCost(std::optional<std::uint32_t> cost) {
    constexpr std::uint32_t unknown = 0x0;
    constexpr std::uint32_t unrestricted = 0x1;
    return cost && *cost != unknown && *cost != unrestricted;
}

bool connectionMetered() {
    return meteredCost(connectionCost());
}
} // namespace tolvarin::platform
