#include "platform/instance_lock.h"

#include "platform/text_win32.h"

#include <windows.h>

#include <utility>

namespace tolvarin::platform {
InstanceLock::~InstanceLock() {
    if (held())
        CloseHandle(reinterpret_cast<HANDLE>(native_));
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (held())
            CloseHandle(reinterpret_cast<HANDLE>(native_));
        native_ = std::exchange(other.native_, kNone);
    }
    return *this;
}

InstanceLock tryAcquireInstanceLock(std::string_view name, const std::string&) {
    const std::wstring objectName = L"Local\\" + widen(name);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, objectName.c_str());
    if (mutex == nullptr)
        return {};
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return {};
    }
    return InstanceLock(reinterpret_cast<std::intptr_t>(mutex));
}
} // namespace tolvarin::platform
