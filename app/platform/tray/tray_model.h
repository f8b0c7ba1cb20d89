#pragma once
// Internal to app/platform: the part of the tray host that both builds share. The item model, the click
// hand-off, the once-only quit and exit callback, and the reading of an ICO file's directory.
#include "platform/tray/tray.h"

#include "base/error.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvarin::platform::tray_detail {

class TrayModel {
public:
    TrayItemId add(TrayItemKind kind, std::string_view title, std::string_view tooltip, bool checked);
    // Applies a change to one item; false for an unknown id.
    bool change(TrayItemId id, const std::function<void(TrayItemView&)>& edit);
    std::optional<TrayItemView> item(TrayItemId id) const;
    std::vector<TrayItemView> items() const;

    void setTooltip(std::string_view text);
    std::string tooltip() const;
    void setIcon(std::vector<std::uint8_t> ico);
    std::vector<std::uint8_t> icon() const;
    // The program's drawing of the icon at a size; empty when it gave a fixed image instead.
    using IconDrawer = std::function<std::vector<std::uint8_t>(int size)>;
    void setIconDrawer(IconDrawer draw);
    IconDrawer iconDrawer() const;

    // Hands a click on the item to one waiting receiver. False, and the click is gone, when nobody waits (or
    // every waiting receiver already has a click to take), when the item cannot be clicked (unknown,
    // hidden, disabled, a separator) or when the host has ended. Never blocks.
    bool deliverClick(TrayItemId id);
    std::optional<TrayItemId> waitForClick();
    // How many receivers are waiting now.
    int waitingReceivers() const;

    // True the first time only.
    bool requestQuit();
    bool quitRequested() const;
    // Calls the exit callback the first time only; later calls return at once.
    void runExitOnce(const std::function<void()>& onExit);
    // The host has ended: waiting receivers are released and later waits return nothing.
    void end();

    void setNoteReceiver(std::function<void(const std::string&)> receive);
    // Gives a note to the receiver unless there is none or quit has been asked; true when given. The receiver
    // runs on the calling thread, without the model's lock.
    bool deliverNote(const std::string& note);

private:
    mutable std::mutex mu_;
    std::condition_variable clicked_;
    std::vector<TrayItemView> items_;
    std::string tooltip_;
    std::vector<std::uint8_t> icon_;
    IconDrawer iconDrawer_;
    std::deque<TrayItemId> offers_;
    int waiting_ = 0;
    bool quit_ = false;
    bool ended_ = false;
    std::once_flag exited_;
    std::function<void(const std::string&)> noteReceiver_;
};

// The icon's place in the notification area, on the host's thread: an add that the shell refuses waits for
// the retry timer, the shell's restart loses the icon, a removed icon is never added again.
class IconPlacement {
public:
    // Adds the icon through the shell unless it is there or removed for good; true when it is there now.
    bool add(const std::function<bool()>& shellAdd);
    // The shell restarted with an empty notification area.
    void lost() { added_ = false; }
    // Removed for good; true when the icon was there (the shell must then be told to delete it).
    bool retire();
    bool added() const { return added_; }
    // Whether the retry timer must run: the icon is missing and not removed for good.
    bool retryPending() const { return !added_ && !retired_; }

private:
    bool added_ = false;
    bool retired_ = false;
};

// The side in pixels of the notification area's icons at a display's DPI (96 at 100 %): the system's metric
// for that DPI when it gives one (metricAtDpi > 0), else 16 pixels scaled to the DPI, rounded. An unknown DPI
// (0) counts as 96.
int smallIconSize(unsigned dpi, int metricAtDpi);

// The size the icon was last drawn at: a new image is drawn only when the wanted size differs.
class IconScale {
public:
    // True when the icon must be drawn (again) at this size; the size then counts as drawn.
    bool redraw(int size);
    // A new picture: the next size asked is drawn whatever it is.
    void forget() { drawn_ = 0; }

private:
    int drawn_ = 0;
};

// Notifications from the icon with NOTIFYICON_VERSION_4, as the low word of lParam carries them.
inline constexpr std::uint32_t kIconSelect = 0x0400;    // NIN_SELECT: a click, or Space/Enter (older shells)
inline constexpr std::uint32_t kIconKeySelect = 0x0401; // NIN_KEYSELECT: Space or Enter on the icon
inline constexpr std::uint32_t kIconContextMenu = 0x007B; // WM_CONTEXTMENU: a right click or the menu key

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Where the menu opens for a notification from the icon: at the anchor the shell gives in wParam (x in its
// low word, y in the next, both signed, since a monitor left of or above the main one has negative
// coordinates), which is the icon itself when the player came by the keyboard; nothing for a notification
// that does not open the menu.
std::optional<ScreenPoint> menuAnchor(std::uint32_t event, std::uint64_t wparam);

// The Windows mode for this process's menus, as uxtheme's SetPreferredAppMode takes it.
enum class AppMode { ForceDark = 2, ForceLight = 3 };

// The first Windows build whose uxtheme has the entries at these ordinals (Windows 10 1903).
inline constexpr std::uint32_t kDarkMenuBuild = 18362;
inline constexpr int kSetPreferredAppModeOrdinal = 135;
inline constexpr int kFlushMenuThemesOrdinal = 136;

// What the menu's theme asks of the system.
struct ThemeCalls {
    std::function<std::uint32_t()> osBuild; // RtlGetVersion's build number; 0 when unknown
    // Looks up both uxtheme entries; false when either is missing (nothing is then ever called).
    std::function<bool()> findEntries;
    // HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize SystemUsesLightTheme.
    std::function<std::optional<std::uint32_t>()> systemUsesLightTheme;
    std::function<void(AppMode)> setPreferredAppMode;
    std::function<void()> flushMenuThemes;
};

// Menus in the Windows mode, as the system's own tray menus are: dark when SystemUsesLightTheme is 0, light
// otherwise. The build and the entries are looked up once, at the first apply; on an older Windows, or when
// an entry is missing, nothing is called, then or later.
class MenuTheme {
public:
    explicit MenuTheme(ThemeCalls calls) : calls_(std::move(calls)) {}
    // At start and whenever the colour set changes.
    void apply();

private:
    ThemeCalls calls_;
    std::optional<bool> usable_;
};

// The messages the host's window takes from processes of a lower integrity level: the shell's restart
// announcement only (when registered, non-zero). Notes (WM_COPYDATA) keep Windows' default filter, so that a
// copy started without elevation cannot make an elevated one quit.
std::vector<std::uint32_t> messagesFromLowerLevels(std::uint32_t taskbarCreated);

// Whether a WM_SETTINGCHANGE names the change of the Windows mode.
bool isColourSetChange(std::string_view setting);

// The place of an item in the displayed menu: the number of shown items before it.
std::size_t menuPosition(const std::vector<bool>& shown, TrayItemId id);

// One image of an ICO file: where its data lies in the file and its size in pixels (a stored 0 means 256).
struct IcoImage {
    std::size_t offset = 0;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
};

// The image to show at the wanted size: the smallest one at least that wide, else the widest. Nothing when
// the bytes are not an icon file or an entry points outside them.
std::optional<IcoImage> pickIcoImage(std::span<const std::uint8_t> ico, int wanted);

} // namespace tolvarin::platform::tray_detail

namespace tolvarin::platform {

// The per-system shell under the host: TrayHost's methods (tray.cpp) change the shared model, then tell
// the shell what changed, which shows it (the Windows icon and menu) or keeps it for the tests (headless).
struct TrayHost::Impl {
    virtual ~Impl() = default;

    virtual Status run(std::function<void()> onReady, std::function<void()> onExit) = 0;
    // An item was added, or changed in what the menu shows of it.
    virtual void itemChanged(TrayItemId id) = 0;
    // The icon's picture changed: new fixed bytes, or a new drawer.
    virtual void pictureChanged() = 0;
    virtual void tooltipChanged() = 0;
    virtual void showBalloon(std::string title, std::string text) = 0;
    // Quit was asked for the first time.
    virtual void quitRequested() = 0;
    virtual bool removeIconNow(std::chrono::milliseconds timeout) = 0;

    tray_detail::TrayModel model;
};

namespace tray_detail {
// This build's shell.
std::unique_ptr<TrayHost::Impl> makeSystemShell();
} // namespace tray_detail

} // namespace tolvarin::platform
