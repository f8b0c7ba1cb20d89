// The tray host on Shell_NotifyIconW: a hidden top-level window on the thread that calls run (a top-level
// window, not a message-only one, so that it receives the shell's "TaskbarCreated" broadcast), an icon with
// NOTIFYICON_VERSION_4, and a standard popup menu kept in step with the item model.
//
// Only the host's thread touches the window, the menu, the icon and Shell_NotifyIconW. Other threads change
// the model, then hand the matching menu update to the host's thread through the call queue and wait until
// it is applied; the window's message loop never waits for them.
//
// Notes from other processes come as WM_COPYDATA, tagged with kNoteTag, the text in UTF-16; they are checked
// for size and for valid UTF-16 before the receiver sees them as UTF-8. The window keeps Windows' default
// filter for them: a process of a lower integrity level cannot send them.
//
// The icon's image is drawn for the DPI of the taskbar's monitor; the menu follows the Windows mode through
// uxtheme's unnamed entries, which exist from Windows 10 1903 on and are looked up once.
#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"
#include "platform/registry/registry.h"
#include "platform/tray/tray.h"
#include "platform/tray/tray_model.h"

#include <windows.h>

#include <shellapi.h>

#include <condition_variable>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tolvarin::platform {
namespace {

constexpr UINT kIconMessage = WM_APP + 1; // notifications from the icon
constexpr UINT kRunCalls = WM_APP + 2;    // calls handed over by other threads are waiting
constexpr UINT kDestroy = WM_APP + 3;     // the host has finished: destroy the window
constexpr UINT kIconId = 1;
constexpr UINT_PTR kIconRetryTimer = 1;
constexpr ULONG_PTR kNoteTag = 0x544C5631; // "TLV1": a note from another copy of the program
constexpr UINT kFirstCommand = 1000;       // menu command of item 0; TrackPopupMenuEx reports 0 for no choice

enum class UiCallOutcome { Ran, Kept, Dropped, TimedOut };

// Calls handed to the host's thread, run there one after another in the order they arrived. Before the host
// opens the queue they are kept for its start; after it closes they are dropped and nobody waits for them.
class CallQueue {
public:
    // On the host's thread, once its window exists.
    void open(HWND window) {
        std::lock_guard lock(mu_);
        window_ = window;
        thread_ = GetCurrentThreadId();
    }

    // Hands a call over and waits until it has run, up to the bound when one is given. On the host's thread
    // the call runs at once.
    UiCallOutcome call(std::function<void()> fn, std::optional<std::chrono::milliseconds> bound) {
        std::unique_lock lock(mu_);
        if (thread_ == GetCurrentThreadId() && !closed_) {
            lock.unlock();
            fn();
            return UiCallOutcome::Ran;
        }
        const std::optional<std::uint64_t> ticket = hand(std::move(fn));
        if (!ticket)
            return UiCallOutcome::Dropped;
        if (!window_)
            return UiCallOutcome::Kept;
        const auto done = [&] { return finished_ >= *ticket || closed_; };
        if (bound) {
            if (!done_.wait_for(lock, *bound, done))
                return UiCallOutcome::TimedOut;
        } else {
            done_.wait(lock, done);
        }
        return finished_ >= *ticket ? UiCallOutcome::Ran : UiCallOutcome::Dropped;
    }

    // Hands a call over without waiting, also from the host's thread (it runs from the message loop).
    void post(std::function<void()> fn) {
        std::lock_guard lock(mu_);
        hand(std::move(fn));
    }

    // On the host's thread: runs the calls handed over so far.
    void runPending() {
        std::unique_lock lock(mu_);
        while (!pending_.empty() && !closed_) {
            std::function<void()> fn = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            fn();
            lock.lock();
            ++finished_;
            done_.notify_all();
        }
    }

    // On the host's thread, when it ends.
    void close() {
        std::lock_guard lock(mu_);
        closed_ = true;
        pending_.clear();
        done_.notify_all();
    }

private:
    // With the lock held: queues the call and wakes the window. Nothing when the queue is closed.
    std::optional<std::uint64_t> hand(std::function<void()> fn) {
        if (closed_)
            return std::nullopt;
        pending_.push_back(std::move(fn));
        const std::uint64_t ticket = ++handed_;
        if (window_)
            PostMessageW(window_, kRunCalls, 0, 0);
        return ticket;
    }

    std::mutex mu_;
    std::condition_variable done_;
    std::deque<std::function<void()>> pending_;
    std::uint64_t handed_ = 0;
    std::uint64_t finished_ = 0;
    HWND window_ = nullptr;
    DWORD thread_ = 0;
    bool closed_ = false;
};

// Copies a text into a fixed field of the shell's record, cut to fit without splitting a surrogate pair.
template <std::size_t N> void copyTruncated(std::wstring text, wchar_t (&field)[N]) {
    if (text.size() > N - 1) {
        text.resize(N - 1);
        if (IS_HIGH_SURROGATE(text.back()))
            text.pop_back();
    }
    text.copy(field, text.size());
    field[text.size()] = L'\0';
}

// UTF-8 from UTF-16 that must be whole: nothing when it holds an unpaired surrogate or a NUL.
std::optional<std::string> strictNarrow(std::wstring_view text) {
    if (text.find(L'\0') != std::wstring_view::npos)
        return std::nullopt;
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(),
                        size, nullptr, nullptr);
    return out;
}

// A menu title as the menu shows it: an ampersand would otherwise mark the next letter as a mnemonic.
std::wstring menuText(const std::string& title) {
    std::wstring text;
    for (wchar_t c : widen(title)) {
        text += c;
        if (c == L'&')
            text += L'&';
    }
    return text;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// An entry of a system DLL found at run time (newer than some Windows that run the program, or unnamed).
template <typename Function> Function entryOf(HMODULE module, const char* name) {
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The side of the notification area's icons for the DPI of the taskbar's monitor (the process is aware of
// each monitor's DPI, by its manifest); the hidden window's own monitor when there is no taskbar.
int trayIconSize(HWND own) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using MetricsForDpi = int(WINAPI*)(int, UINT);
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    static const auto dpiForWindow = entryOf<DpiForWindow>(user32, "GetDpiForWindow");
    static const auto metricsForDpi = entryOf<MetricsForDpi>(user32, "GetSystemMetricsForDpi");
    UINT dpi = 0;
    if (dpiForWindow) {
        if (const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr))
            dpi = dpiForWindow(taskbar);
        if (dpi == 0 && own)
            dpi = dpiForWindow(own);
    }
    if (dpi == 0) {
        if (const HDC screen = GetDC(nullptr)) {
            dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
            ReleaseDC(nullptr, screen);
        }
    }
    const int metric = metricsForDpi ? metricsForDpi(SM_CXSMICON, dpi == 0 ? 96 : dpi) : 0;
    return tray_detail::smallIconSize(dpi, metric);
}

// The system's side of the menus' theme.
tray_detail::ThemeCalls systemTheme() {
    using SetPreferredAppMode = int(WINAPI*)(int);
    using FlushMenuThemes = void(WINAPI*)();
    struct Entries {
        SetPreferredAppMode setMode = nullptr;
        FlushMenuThemes flush = nullptr;
    };
    auto entries = std::make_shared<Entries>();
    tray_detail::ThemeCalls calls;
    calls.osBuild = []() -> std::uint32_t {
        // GetVersionEx reports what the manifest claims; RtlGetVersion the build itself.
        using RtlGetVersion = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
        const auto get = entryOf<RtlGetVersion>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
        RTL_OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        if (!get || get(&info) != 0)
            return 0;
        return info.dwBuildNumber;
    };
    calls.findEntries = [entries] {
        // Kept loaded for the life of the process: the entries are called later.
        const HMODULE uxtheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const char* setName = MAKEINTRESOURCEA(tray_detail::kSetPreferredAppModeOrdinal);
        const char* flushName = MAKEINTRESOURCEA(tray_detail::kFlushMenuThemesOrdinal);
        entries->setMode = entryOf<SetPreferredAppMode>(uxtheme, setName);
        entries->flush = entryOf<FlushMenuThemes>(uxtheme, flushName);
        return entries->setMode && entries->flush;
    };
    calls.systemUsesLightTheme = [] {
        return readRegistryDword(RegistryHive::CurrentUser,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                 "SystemUsesLightTheme");
    };
    calls.setPreferredAppMode = [entries](tray_detail::AppMode mode) {
        if (entries->setMode)
            entries->setMode(static_cast<int>(mode));
    };
    calls.flushMenuThemes = [entries] {
        if (entries->flush)
            entries->flush();
    };
    return calls;
}

} // namespace

// The shell on Shell_NotifyIconW.
struct Win32TrayShell final : TrayHost::Impl {
    CallQueue calls;
    bool started = false;

    // The host's thread only.
    WindowHandle window; // gone once WM_DESTROY has come
    MenuHandle menu;
    IconHandle icon;
    std::vector<bool> shown; // per item: whether it is in the menu now
    std::function<void()> onExit;
    UINT taskbarCreated = 0;
    tray_detail::IconPlacement placement;
    tray_detail::IconScale scale;
    tray_detail::MenuTheme theme{systemTheme()};
    bool tracking = false; // the menu is open
    bool resyncAfterMenu = false;
    bool destroyAfterMenu = false;
    bool finished = false;

    // Applies one item of the model to the menu. While the menu is open only titles and states change in
    // place; taking items out or putting them back waits until it has closed.
    void syncItem(TrayItemId id) {
        if (!menu)
            return;
        const std::optional<TrayItemView> item = model.item(id);
        if (!item)
            return;
        const auto index = static_cast<std::size_t>(id);
        if (shown.size() <= index)
            shown.resize(index + 1, false);
        std::wstring text = menuText(item->title);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.wID = kFirstCommand + static_cast<UINT>(id);
        if (item->kind == TrayItemKind::Separator) {
            info.fMask = MIIM_FTYPE | MIIM_ID;
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
            info.fType = MFT_STRING;
            info.fState =
                (item->disabled ? MFS_DISABLED : MFS_ENABLED) | (item->checked ? MFS_CHECKED : MFS_UNCHECKED);
            info.dwTypeData = text.data();
            info.cch = static_cast<UINT>(text.size());
        }
        if (item->visible == shown[index]) {
            if (item->visible)
                SetMenuItemInfoW(menu.get(), info.wID, FALSE, &info);
            return;
        }
        if (tracking) {
            resyncAfterMenu = true;
            return;
        }
        if (item->visible) {
            const auto position = static_cast<UINT>(tray_detail::menuPosition(shown, id));
            if (InsertMenuItemW(menu.get(), position, TRUE, &info))
                shown[index] = true;
        } else if (RemoveMenu(menu.get(), info.wID, MF_BYCOMMAND)) {
            shown[index] = false;
        }
    }

    void syncAll() {
        for (const TrayItemView& item : model.items())
            syncItem(item.id);
    }

    NOTIFYICONDATAW iconData() const {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window.get();
        data.uID = kIconId;
        data.uFlags = NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP | (icon ? NIF_ICON : 0);
        data.uCallbackMessage = kIconMessage;
        data.hIcon = icon.get();
        copyTruncated(widen(model.tooltip()), data.szTip);
        return data;
    }

    // At logon the shell may not take the icon yet: a refused add is tried again on the retry timer until
    // the shell takes it.
    void addIcon() {
        if (!window)
            return;
        NOTIFYICONDATAW data = iconData();
        const bool added = placement.add(
            [&] { return Shell_NotifyIconW(NIM_ADD, &data) || Shell_NotifyIconW(NIM_MODIFY, &data); });
        if (added) {
            data.uVersion = NOTIFYICON_VERSION_4;
            Shell_NotifyIconW(NIM_SETVERSION, &data);
        }
        if (placement.retryPending())
            SetTimer(window.get(), kIconRetryTimer, static_cast<UINT>(kIconRetryPeriod.count()), nullptr);
        else
            KillTimer(window.get(), kIconRetryTimer);
    }

    // Image and tooltip as the model holds them now.
    void updateIcon() {
        if (!placement.added()) {
            addIcon();
            return;
        }
        NOTIFYICONDATAW data = iconData();
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }

    void removeIcon() {
        const bool wasAdded = placement.retire();
        if (window)
            KillTimer(window.get(), kIconRetryTimer);
        if (!wasAdded)
            return;
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window.get();
        data.uID = kIconId;
        Shell_NotifyIconW(NIM_DELETE, &data);
    }

    void balloon(const std::string& title, const std::string& text) {
        if (!placement.added())
            addIcon();
        if (!placement.added())
            return;
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window.get();
        data.uID = kIconId;
        data.uFlags = NIF_INFO;
        data.dwInfoFlags = NIIF_INFO;
        copyTruncated(widen(title), data.szInfoTitle);
        copyTruncated(widen(text), data.szInfo);
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }

    // A note from another process: a bounded, whole UTF-16 text, handed on as UTF-8. Anything else is
    // dropped.
    void receiveNote(const COPYDATASTRUCT& copy) {
        if (copy.dwData != kNoteTag || !copy.lpData || copy.cbData == 0 || copy.cbData > kTrayNoteLimit ||
            copy.cbData % sizeof(wchar_t) != 0)
            return;
        const std::wstring_view text(static_cast<const wchar_t*>(copy.lpData), copy.cbData / sizeof(wchar_t));
        const std::optional<std::string> note = strictNarrow(text);
        if (note)
            model.deliverNote(*note);
    }

    // The image at the side of the notification area's icons now: drawn by the program at that side, or
    // picked from the model's fixed ICO bytes. `newPicture`: the image itself changed, not only the side.
    void applyIcon(bool newPicture) {
        if (finished)
            return;
        if (newPicture)
            scale.forget();
        const int side = trayIconSize(window.get());
        if (!scale.redraw(side))
            return;
        const tray_detail::TrayModel::IconDrawer draw = model.iconDrawer();
        std::vector<std::uint8_t> bytes = draw ? draw(side) : model.icon();
        const std::optional<tray_detail::IcoImage> image = tray_detail::pickIcoImage(bytes, side);
        HICON made =
            image ? CreateIconFromResourceEx(bytes.data() + image->offset, static_cast<DWORD>(image->size),
                                             TRUE, 0x00030000, side, side, LR_DEFAULTCOLOR)
                  : nullptr;
        if (!made) {
            scale.forget();
            return;
        }
        IconHandle previous = std::move(icon);
        icon.reset(made);
        updateIcon();
    }

    void openMenu(tray_detail::ScreenPoint at) {
        if (tracking || finished || !menu)
            return;
        SetForegroundWindow(window.get());
        const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
        tracking = true;
        const auto command = static_cast<UINT>(
            TrackPopupMenuEx(menu.get(), align | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y,
                             window.get(), nullptr));
        tracking = false;
        if (destroyAfterMenu) {
            destroyAfterMenu = false;
            window.reset();
            return;
        }
        PostMessageW(window.get(), WM_NULL, 0, 0);
        if (resyncAfterMenu) {
            resyncAfterMenu = false;
            syncAll();
        }
        if (command >= kFirstCommand)
            model.deliverClick(static_cast<TrayItemId>(command - kFirstCommand));
    }

    // The icon goes, the exit callback runs (once), click receivers and waiting callers are released.
    void finish() {
        if (finished)
            return;
        finished = true;
        removeIcon();
        model.runExitOnce(onExit);
        model.end();
        calls.close();
    }

    void destroy() {
        if (!window)
            return;
        if (tracking) {
            destroyAfterMenu = true;
            EndMenu();
            return;
        }
        window.reset();
    }

    LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
        case kIconMessage:
            // NOTIFYICON_VERSION_4: the event is in the low word of lparam, the anchor in wparam.
            if (const auto at = tray_detail::menuAnchor(LOWORD(lparam), static_cast<std::uint64_t>(wparam)))
                openMenu(*at);
            return 0;
        case WM_DPICHANGED:
        case WM_DISPLAYCHANGE:
            applyIcon(false);
            return DefWindowProcW(hwnd, message, wparam, lparam);
        case WM_SETTINGCHANGE:
            // A change of scale does not always come with WM_DPICHANGED to a hidden window: the side is
            // checked on every settings change (the icon is drawn again only when it differs).
            applyIcon(false);
            if (lparam) {
                // The name of the changed area; only a short one can be the one awaited.
                const auto* name = reinterpret_cast<const wchar_t*>(lparam);
                const std::wstring_view setting(name, wcsnlen(name, 64));
                if (setting.size() < 64 && tray_detail::isColourSetChange(narrow(setting)))
                    theme.apply();
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        case kRunCalls:
            calls.runPending();
            return 0;
        case kDestroy:
            destroy();
            return 0;
        case WM_TIMER:
            if (wparam == kIconRetryTimer) {
                addIcon();
                return 0;
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        case WM_COPYDATA:
            if (const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam))
                receiveNote(*copy);
            return TRUE;
        case WM_CLOSE:
            if (model.requestQuit()) {
                finish();
                destroy();
            }
            return 0;
        case WM_QUERYENDSESSION:
            // The session may still go on (another program can refuse): nothing ends here.
            return TRUE;
        case WM_ENDSESSION:
            if (wparam) {
                model.requestQuit();
                finish();
                PostMessageW(hwnd, kDestroy, 0, 0);
            }
            return 0;
        case WM_DESTROY:
            window.release(); // the system is destroying it
            PostQuitMessage(0);
            return 0;
        default:
            if (taskbarCreated != 0 && message == taskbarCreated) {
                // The shell has restarted with an empty notification area.
                placement.lost();
                addIcon();
                applyIcon(false); // the new taskbar may sit on a monitor of another scale
                return 0;
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        }
    }

    Status run(std::function<void()> onReady, std::function<void()> exitCallback) override {
        if (started)
            return {};
        started = true;
        onExit = std::move(exitCallback);

        const HINSTANCE instance = GetModuleHandleW(nullptr);
        const std::wstring windowClassName = widen(kTrayWindowClass);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = windowClassName.c_str();
        RegisterClassExW(&windowClass); // fails harmlessly when an earlier host registered it
        taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
        menu.reset(CreatePopupMenu());
        window.reset(CreateWindowExW(0, windowClassName.c_str(), L"Tolvarin", WS_OVERLAPPED, 0, 0, 0, 0,
                                     nullptr, nullptr, instance, this));
        if (!window) {
            const DWORD error = GetLastError();
            model.end();
            calls.close();
            return systemError("fenêtre de l'icône", error);
        }
        // The shell's restart is announced from Explorer's level, which may be below this copy's; notes are
        // not let through (see above).
        for (const std::uint32_t allowed : tray_detail::messagesFromLowerLevels(taskbarCreated))
            ChangeWindowMessageFilterEx(window.get(), allowed, MSGFLT_ALLOW, nullptr);
        theme.apply();
        syncAll();
        addIcon();
        applyIcon(true);
        calls.open(window.get());
        calls.runPending();

        std::thread ready([&onReady] {
            if (onReady)
                onReady();
        });
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        finish();
        window.reset();
        ready.join();
        return {};
    }

    void itemChanged(TrayItemId id) override {
        calls.call([this, id] { syncItem(id); }, std::nullopt);
    }
    void pictureChanged() override {
        calls.call([this] { applyIcon(true); }, std::nullopt);
    }
    void tooltipChanged() override {
        calls.call([this] { updateIcon(); }, std::nullopt);
    }
    void showBalloon(std::string title, std::string text) override {
        calls.call([this, title = std::move(title), text = std::move(text)] { balloon(title, text); },
                   std::nullopt);
    }
    void quitRequested() override {
        calls.post([this] {
            finish();
            destroy();
        });
    }
    bool removeIconNow(std::chrono::milliseconds timeout) override {
        return calls.call([this] { removeIcon(); }, timeout) != UiCallOutcome::TimedOut;
    }
};

namespace {
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* impl = reinterpret_cast<Win32TrayShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!impl)
        return DefWindowProcW(window, message, wparam, lparam);
    return impl->handle(window, message, wparam, lparam);
}
} // namespace

namespace tray_detail {
std::unique_ptr<TrayHost::Impl> makeSystemShell() {
    return std::make_unique<Win32TrayShell>();
}
} // namespace tray_detail

bool sendTrayNote(std::string_view note) {
    const HWND host = FindWindowW(widen(kTrayWindowClass).c_str(), L"Tolvarin");
    if (!host)
        return false;
    std::wstring text = widen(note);
    if (text.empty() || text.size() * sizeof(wchar_t) > kTrayNoteLimit)
        return false;
    COPYDATASTRUCT copy{};
    copy.dwData = kNoteTag;
    copy.cbData = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    copy.lpData = text.data();
    DWORD_PTR answer = 0;
    // A host that hangs must not hold up this start: it is given a second at most.
    return SendMessageTimeoutW(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                               SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &answer) != 0;
}

} // namespace tolvarin::platform
