#include "platform/system/connection_cost.h"

#include <windows.h>

#include <netlistmgr.h>
#include <objbase.h>

namespace tolvarin::platform {

static_assert(NLM_CONNECTION_COST_UNKNOWN == 0x0 && NLM_CONNECTION_COST_UNRESTRICTED == 0x1,
              "meteredCost reads these two values");

namespace {
// COM for this call on the calling thread (a sync's or the tray's). A thread that already has another
// apartment answers RPC_E_CHANGED_MODE: the call then runs in that apartment, and only an init of our own
// is balanced.
class ComForCall {
public:
    ComForCall() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComForCall() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComForCall(const ComForCall&) = delete;
    ComForCall& operator=(const ComForCall&) = delete;
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// The one reference this call takes, released on every way out (before COM is left).
class CostManager {
public:
    CostManager() = default;
    ~CostManager() {
        if (manager_ != nullptr)
            manager_->Release();
    }
    CostManager(const CostManager&) = delete;
    CostManager& operator=(const CostManager&) = delete;
    INetworkCostManager* get() const { return manager_; }
    void** out() { return reinterpret_cast<void**>(&manager_); }

private:
    INetworkCostManager* manager_ = nullptr;
};
} // namespace

std::optional<std::uint32_t> connectionCost() {
    const ComForCall com;
    if (!com.usable())
        return std::nullopt;
    CostManager manager;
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
