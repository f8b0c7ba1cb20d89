#include "platform/network/connection_cost.h"
#include "platform/os/com_win32.h"

#include <windows.h>

#include <netlistmgr.h>
#include <objbase.h>

namespace tolvarin::platform {

static_assert(NLM_CONNECTION_COST_FIXED == 0x2 && NLM_CONNECTION_COST_VARIABLE == 0x4 &&
                  NLM_CONNECTION_COST_OVERDATALIMIT == 0x10000 && NLM_CONNECTION_COST_ROAMING == 0x40000,
              "meteredCost reads these values");

std::optional<std::uint32_t> connectionCost() {
    // On whichever thread asks (a sync's or the tray's): in its own apartment when it has one.
    const ComScope com(COINIT_MULTITHREADED);
    if (!com.usable())
        return std::nullopt;
    ComObject<INetworkCostManager> manager;
    if (FAILED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_INetworkCostManager,
                                manager.out())) ||
        manager.get() == nullptr)
        return std::nullopt;
    DWORD cost = 0;
    if (FAILED(manager.get()->GetCost(&cost, nullptr)))
        return std::nullopt;
    return static_cast<std::uint32_t>(cost);
}

} // namespace tolvarin::platform
