#pragma once
// The notification-area icon with its popup menu, one host per process.
//
// The host keeps an item model (order of creation, separators, checkbox items, disabled flags, titles,
// visibility) and shows it as a standard popup menu on a left or right click on the icon, or on Space, Enter
// or the menu key once the icon has the keyboard focus (Win+B). Every change to the model is pushed to the
// displayed menu before the call returns; the menu and the window are only ever touched by the thread that
// runs the host, and other threads hand their calls to it.
//
// Clicks are handed to a thread that waits for them in waitForClick at that moment. A click with nobody
// waiting is lost, never queued: the host never waits for a receiver.
//
// Another process of the user can hand the running host a short note (another copy of the program, started
// while this one runs); the host shows a notification balloon from its icon when asked.
//
// An icon that the shell refuses to add (at logon the shell is often not ready) is tried again on a timer
// until the shell takes it, besides the new add when the shell restarts.
//
// The menu opens where the shell anchors it (the pointer, or the icon itself when the player comes by the
// keyboard) and follows the Windows mode, dark or light, as the system's own tray menus do.
//
// Windows: our own Shell_NotifyIconW host on a hidden top-level window. POSIX: a headless host with the same
// model and no icon, driven by tests (tray_headless.h); SIGINT and SIGTERM during run count as quit.
#include "base/error.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform {

// The class of the Windows host's hidden window, by which another copy of the program finds the running one.
// Notes reach it only from processes of its own integrity level or above: a copy started without elevation
// cannot make an elevated one act.
inline constexpr std::string_view kTrayWindowClass = "TolvarinTrayHost";

// Items are numbered 0, 1, 2... in the order they were added, separators included.
using TrayItemId = int;

enum class TrayItemKind { Text, Checkbox, Separator };

// One item as the program last set it (the check mark is the flag set here, not read back from the menu).
struct TrayItemView {
    TrayItemId id = -1;
    TrayItemKind kind = TrayItemKind::Text;
    std::string title;
    std::string tooltip;
    bool disabled = false;
    bool checked = false;
    bool visible = true;

    bool operator==(const TrayItemView&) const = default;
};

class TrayHost;

// How often an icon that the shell refused is offered again.
inline constexpr std::chrono::milliseconds kIconRetryPeriod{2000};

// The longest note another process may hand the host, in bytes as sent (UTF-16 on Windows).
inline constexpr std::size_t kTrayNoteLimit = 64 * 1024;

// A handle on one item of a host; copyable, valid as long as its host. A default-made handle does nothing.
class TrayItem {
public:
    TrayItem() = default;

    TrayItemId id() const { return id_; }
    void setTitle(std::string_view title) const;
    void setTooltip(std::string_view tooltip) const;
    void setDisabled(bool disabled) const;
    void setChecked(bool checked) const;
    bool checked() const;
    // Takes the item out of the displayed menu; show puts it back between the same neighbours. Hiding a
    // hidden item or showing a shown one changes nothing.
    void hide() const;
    void show() const;

private:
    friend class TrayHost;
    TrayItem(TrayHost* host, TrayItemId id) : host_(host), id_(id) {}

    TrayHost* host_ = nullptr;
    TrayItemId id_ = -1;
};

class TrayHost {
public:
    TrayHost();
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // Runs the host on the calling thread (on Windows: the thread that owns the window and its messages, the
    // process's main thread) until it ends. onReady is called once on a thread of its own as soon as the
    // icon and its menu exist; it may wait for the host's calls and must return (run joins it). onExit is
    // called exactly once when the host ends: after quit, or on Windows when the session ends (log-off,
    // shut-down), on the host's thread; run returns only after it. A host runs once.
    // When the host's window cannot be made, run returns the reason at once and calls neither callback.
    Status run(std::function<void()> onReady, std::function<void()> onExit);

    // Receives the notes that other processes hand the running host (sendTrayNote), as UTF-8 text that is
    // still to be checked: on the host's thread, one at a time, never after quit has been asked. Set before
    // run; a note with no receiver set is dropped.
    void onNote(std::function<void(const std::string& note)> receive);

    // A notification balloon from the icon (Windows shows up to 63 and 255 UTF-16 units of title and text).
    // Nothing is shown when the icon is not in the notification area and the shell will not take it now.
    void showBalloon(std::string_view title, std::string_view text);

    // The icon's image from the bytes of an ICO file (PNG or bitmap images); bytes that do not hold an icon
    // leave the image as it was.
    void setIcon(std::vector<std::uint8_t> ico);
    // The icon drawn by the program at the side the notification area wants for the DPI of the taskbar's
    // monitor (16 pixels at 100 %, 24 at 150 %), so that it is sharp rather than scaled, and drawn again
    // when that side changes (display scale, display settings, a restarted shell). `draw` returns an ICO
    // file with an image of that many pixels square; it runs on the host's thread. Replaces setIcon's image.
    void setIconDrawer(std::function<std::vector<std::uint8_t>(int size)> draw);
    // The icon's tooltip (Windows shows up to 127 UTF-16 units).
    void setTooltip(std::string_view text);
    std::string tooltip() const;

    // New items go at the end of the menu, shown at once, enabled.
    TrayItem addItem(std::string_view title, std::string_view tooltip = {});
    TrayItem addCheckbox(std::string_view title, std::string_view tooltip, bool checked);
    TrayItem addSeparator();

    // The same operations as TrayItem's, by id; an unknown id does nothing (checked: false).
    void setTitle(TrayItemId id, std::string_view title);
    void setItemTooltip(TrayItemId id, std::string_view tooltip);
    void setDisabled(TrayItemId id, bool disabled);
    void setChecked(TrayItemId id, bool checked);
    bool checked(TrayItemId id) const;
    void setVisible(TrayItemId id, bool visible);

    // Every item in order of creation, hidden ones included.
    std::vector<TrayItemView> items() const;

    // Blocks until an enabled, shown item is clicked and returns its id; returns nothing once the host has
    // ended. Each click goes to one waiting thread.
    std::optional<TrayItemId> waitForClick();

    // Ends the host: the icon is removed, the exit callback runs, run returns. Callable from any thread and
    // before run; a second request does nothing. Does not wait.
    void quit();

    // Removes the icon from the notification area within the time bound, from any thread, without ending
    // the host or running the exit callback: for a process that is about to end by other means. True when
    // no icon is left (removed in time, or none was shown).
    bool removeIconNow(std::chrono::milliseconds timeout);

    struct Impl;

private:
    friend struct TrayHostAccess; // each build's own access to the host's internals
    std::unique_ptr<Impl> impl_;
};

// Hands a note to the host running in another process of this user (found by its window), waiting at most
// about a second for it to be taken. False when no host runs, or it did not take the note in time; POSIX has
// no such hosts and always answers false.
bool sendTrayNote(std::string_view note);

} // namespace tolvarin::platform
