#pragma once
// The POSIX build's tray host has no icon and no menu on screen; tests drive it through these calls.
#include "platform/tray/tray.h"
#include "platform/tray/tray_model.h"

#include "base/error.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvarin::platform::headless_tray {
// A click on an item, as the menu would report it: handed to a waiting receiver, or lost. True when a
// receiver took it.
bool click(TrayHost& host, TrayItemId id);
// How many threads are waiting in waitForClick now.
int waitingReceivers(const TrayHost& host);
// The bytes last given to setIcon.
std::vector<std::uint8_t> icon(const TrayHost& host);
// Whether the host is inside run (between the start and the end of its loop).
bool running(const TrayHost& host);

// A note as another process hands it: given to the receiver while the host runs and has not been asked to
// quit. True when the receiver got it.
bool sendNote(TrayHost& host, const std::string& note);
// The balloons shown so far, as title and text.
std::vector<std::pair<std::string, std::string>> balloons(const TrayHost& host);

// Stand-ins for the shell, set before run: making the host's window (an error when it cannot be made), each
// attempt to add the icon, the side of the notification area's icons for the taskbar's DPI now (16 when
// unset), and the system's side of the menus' theme (nothing is called when unset). By default the window and
// the icon are made.
struct Shell {
    std::function<Status()> makeWindow;
    std::function<bool()> addIcon;
    std::function<int()> iconSide;
    tray_detail::ThemeCalls theme;
};
void useShell(TrayHost& host, Shell shell);
// Whether the icon is in the notification area, and whether a refused add waits for the retry timer.
bool iconShown(const TrayHost& host);
bool iconRetryPending(const TrayHost& host);
// One tick of the retry timer (every kIconRetryPeriod on Windows).
void iconRetryTick(TrayHost& host);

// The sides the program's drawing was asked for, in order (each one drawn, not scaled).
std::vector<int> iconSidesDrawn(const TrayHost& host);
// The display's scale or settings changed (WM_DPICHANGED, WM_DISPLAYCHANGE), or the shell restarted with an
// empty notification area (TaskbarCreated): the icon is put back and drawn again when its side changed.
void displayChanged(TrayHost& host);
void shellRestarted(TrayHost& host);

// A notification from the icon as the shell sends it with NOTIFYICON_VERSION_4: the event (the low word of
// lParam) and wParam. The menu is opened (and closed again at once) where the host places it.
void iconEvent(TrayHost& host, std::uint32_t event, std::uint64_t wparam);
// Where the menu was opened, in order.
std::vector<tray_detail::ScreenPoint> menusOpened(const TrayHost& host);
// A WM_SETTINGCHANGE naming a changed area: the icon's side is checked again, and the menus' theme applied
// again when the area is the Windows mode.
void settingChanged(TrayHost& host, std::string_view area);
} // namespace tolvarin::platform::headless_tray
