#include "platform/network/connection_cost.h"

namespace tolvarin::platform {
std::optional<std::uint32_t> connectionCost() {
    return std::nullopt;
}
} // namespace tolvarin::platform
