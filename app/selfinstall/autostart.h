#pragma once
// Autostart: the value "Tolvarin" in the current user's Run key, which makes Windows start the program at
// logon. The key is opened, never created; registry failures are silent in both directions.
#include "platform/error.h"

#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kRunValue = "Tolvarin";

// True when the Run key opens for reading and holds "Tolvarin" with a string type, whatever its data.
bool autostartEnabled();

// On: setAutostartPath with the installed executable when its metadata can be read, else with the running
// executable as the system reports it (links not resolved). Off: the value deleted.
Status setAutostart(bool on);

// Sets the value, REG_SZ, to the path between double quotes.
Status setAutostartPath(const std::string& exe);

} // namespace tolvarin::selfinstall
