#include "platform/processes/instance_lock.h"

#include "platform/os/handle_win32.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <utility>

namespace tolvarin::platform {
namespace {
// The mutex handle that a held lock keeps as its native value, owned again to be closed.
KernelHandle mutexOf(std::intptr_t native) {
    return KernelHandle(native == InstanceLock::kNone ? nullptr : reinterpret_cast<HANDLE>(native));
}
} // namespace

InstanceLock::~InstanceLock() {
    mutexOf(native_).reset();
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        mutexOf(native_).reset();
        native_ = std::exchange(other.native_, kNone);
    }
    return *this;
}

InstanceLock tryAcquireInstanceLock(std::string_view name, const std::string&) {
    const std::wstring objectName = L"Local\\" + widen(name);
    KernelHandle mutex(CreateMutexW(nullptr, FALSE, objectName.c_str()));
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS)
        return {};
    return InstanceLock(reinterpret_cast<std::intptr_t>(mutex.release()));
}
} // namespace tolvarin::platform
