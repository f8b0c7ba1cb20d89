#pragma once
// Starting with Windows: the value "Tolvarin" in the current user's Run key. The key is opened, never
// created; every registry failure is silent.
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kRunValue = "Tolvarin";

// Whether the Run key holds a string value (REG_SZ or REG_EXPAND_SZ) named Tolvarin, whatever its data.
bool autostartEnabled();

// On: the value becomes REG_SZ "\"<path>\"". Off: the value is deleted.
void setAutostartPath(bool on, const std::string& path);

// setAutostartPath with the installed executable when it exists, else the running executable's path as the
// system reports it (links not resolved).
void setAutostart(bool on);

} // namespace tolvarin::selfinstall
