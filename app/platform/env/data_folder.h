#pragma once
// The user's application-data folder: APPDATA. Where the system has no APPDATA (POSIX), APPDATA when set,
// else XDG_DATA_HOME, else ~/.local/share. Empty when none is known.
#include <string>

namespace tolvarin::platform {
std::string appDataFolder();
} // namespace tolvarin::platform
