#pragma once
// COM for one call on the calling thread, and the references such a call takes. Only app/platform's Windows
// files use this header.
#include <windows.h>

#include <objbase.h>

namespace tolvarin::platform {

// COM initialised on the calling thread for the life of this object, in the apartment `model` names. S_FALSE
// (this thread had COM already) is balanced like S_OK; a thread already in another apartment answers
// RPC_E_CHANGED_MODE, and a call may then run in that apartment (`usable`), with nothing to balance.
class ComScope {
public:
    explicit ComScope(DWORD model) : result_(CoInitializeEx(nullptr, model)) {}
    ~ComScope() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    HRESULT result() const { return result_; }
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// One reference to a COM object, released on every way out (declared after its ComScope, so released
// before COM is left).
template <class I> class ComObject {
public:
    ComObject() = default;
    ~ComObject() {
        if (object_ != nullptr)
            object_->Release();
    }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    I* get() const { return object_; }
    I* operator->() const { return object_; }
    void** out() { return reinterpret_cast<void**>(&object_); }

private:
    I* object_ = nullptr;
};

} // namespace tolvarin::platform
