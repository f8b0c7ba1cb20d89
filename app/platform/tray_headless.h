#pragma once
// The POSIX build's tray host has no icon and no menu on screen; tests drive it through these calls.
#include "platform/tray.h"

#include "base/error.h"

#include <cstdint>
#include <functional>
#include <string>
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

// Stand-ins for the shell, set before run: making the host's window (an error when it cannot be made) and
// each attempt to add the icon. By default both succeed.
struct Shell {
    std::function<Status()> makeWindow;
    std::function<bool()> addIcon;
};
void useShell(TrayHost& host, Shell shell);
// Whether the icon is in the notification area, and whether a refused add waits for the retry timer.
bool iconShown(const TrayHost& host);
bool iconRetryPending(const TrayHost& host);
// One tick of the retry timer (every kIconRetryPeriod on Windows).
void iconRetryTick(TrayHost& host);
} // namespace tolvarin::platform::headless_tray
