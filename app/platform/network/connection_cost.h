#pragma once
// Whether the connection is metered (a phone's hotspot, a capped plan, or the player's own "metered
// connection" switch): large downloads that can wait then wait, as Windows' own do.
#include <cstdint>
#include <optional>

namespace tolvarin::platform {
// The cost of the connection as the system reports it (Windows' NLM_CONNECTION_COST bits), or nothing when
// it cannot be had. POSIX has no such notion: nothing.
std::optional<std::uint32_t> connectionCost();

// A cost is one level (unknown, unrestricted, fixed or variable) with any set of flags beside it. It says
// metered when the level is fixed or variable, or when the connection is roaming or over its data limit;
// congestion or a limit only approached charges nothing. No cost at all is not metered, so that a system
// which cannot tell never holds anything back.
bool meteredCost(std::optional<std::uint32_t> cost);

// meteredCost(connectionCost()): asks the system each time it is called.
bool connectionMetered();
} // namespace tolvarin::platform
