#pragma once
// The POSIX build's tray host has no icon and no menu on screen; tests drive it through these calls.
#include "platform/tray.h"

#include <cstdint>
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
} // namespace tolvarin::platform::headless_tray
