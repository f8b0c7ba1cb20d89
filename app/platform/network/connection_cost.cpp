#include "platform/network/connection_cost.h"

namespace tolvarin::platform {
bool meteredCost(std::optional<std::uint32_t> cost) {
    constexpr std::uint32_t fixed = 0x2;
    constexpr std::uint32_t variable = 0x4;
    constexpr std::uint32_t overDataLimit = 0x10000;
    constexpr std::uint32_t roaming = 0x40000;
    return cost && (*cost & (fixed | variable | overDataLimit | roaming)) != 0;
}

bool connectionMetered() {
    return meteredCost(connectionCost());
}
} // namespace tolvarin::platform
