#pragma once
// Whether the connection is metered (a phone's hotspot, a capped plan, or the player's own "metered
// connection" switch): large downloads that can wait then wait, as Windows' own do.
#include <cstdint>
#include <optional>

namespace tolvarin::platform {
// The cost of the connection as the system reports it (Windows' NLM_CONNECTION_COST bits), or nothing when
// it cannot be had. POSIX has no such notion: nothing.
std::optional<std::uint32_t> connectionCost();

// A cost says metered unless it is unknown (0) or unrestricted (1) alone; no cost at all is not metered, so
// that a system which cannot tell never holds anything back.
bool meteredCost(std::optional<std::uint32_t> cost);

// meteredCost(connectionCost()): asks the system each time it is called.
bool connectionMetered();
} // namespace tolvarin::platform
