#pragma once
// The one owner of every Win32 handle this layer opens: it closes the handle on every way out, with the
// close function of its kind (a kind whose close function needs a header of its own, as WinHTTP's or
// BCrypt's, is named beside its one user). Only app/platform's Windows files use this header.
//
// A handle is empty when it is null or INVALID_HANDLE_VALUE: CreateFileW, FindFirstFileExW and
// CreateToolhelp32Snapshot report failure with INVALID_HANDLE_VALUE, CreateMutexW, CreateProcessW and the
// rest with null.
#include <windows.h>

#include <utility>

namespace tolvarin::platform {

template <class Kind> class OwnedHandle {
public:
    using Native = typename Kind::Native;

    OwnedHandle() = default;
    explicit OwnedHandle(Native handle) : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    explicit operator bool() const { return !isEmpty(handle_); }
    Native get() const { return handle_; }

    // Gives the handle up without closing it.
    Native release() { return std::exchange(handle_, Native{}); }

    // Closes the handle held (if any) and holds `handle` instead.
    void reset(Native handle = Native{}) { (void)closeNative(std::exchange(handle_, handle)); }

    // Closes now and tells whether the system accepted it: a write may report its failure only when the
    // file is closed. An empty handle closes successfully.
    [[nodiscard]] bool close() { return closeNative(release()); }

private:
    static bool isEmpty(Native handle) {
        const void* const raw = reinterpret_cast<const void*>(handle);
        return raw == nullptr || raw == INVALID_HANDLE_VALUE;
    }
    static bool closeNative(Native handle) { return isEmpty(handle) || Kind::close(handle); }

    Native handle_ = Native{};
};

// The kinds whose close function answers with a BOOL, as most do.
template <class H, auto Close> struct ClosedBy {
    using Native = H;
    static bool close(H h) { return Close(h) != FALSE; }
};
struct RegistryKeyKind {
    using Native = HKEY;
    static bool close(HKEY h) { return RegCloseKey(h) == ERROR_SUCCESS; }
};
// Memory the system allocated for the caller with LocalAlloc (CommandLineToArgvW, FormatMessageW).
template <class T> struct LocalMemoryKind {
    using Native = T*;
    static bool close(T* p) { return LocalFree(p) == nullptr; }
};

// Files, processes, threads, mutexes, snapshots: the kernel objects CloseHandle ends.
using KernelHandle = OwnedHandle<ClosedBy<HANDLE, &CloseHandle>>;
using FindHandle = OwnedHandle<ClosedBy<HANDLE, &FindClose>>;
using RegistryKeyHandle = OwnedHandle<RegistryKeyKind>;
// A window is destroyed on the thread that made it; WM_DESTROY comes while the owner is already empty.
using WindowHandle = OwnedHandle<ClosedBy<HWND, &DestroyWindow>>;
using MenuHandle = OwnedHandle<ClosedBy<HMENU, &DestroyMenu>>;
using IconHandle = OwnedHandle<ClosedBy<HICON, &DestroyIcon>>;
template <class T> using LocalMemory = OwnedHandle<LocalMemoryKind<T>>;

} // namespace tolvarin::platform
