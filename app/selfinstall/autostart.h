#pragma once
// Starting with Windows: the value "Tolvarin" in the current user's Run key, and the player's switch in Task
// Manager (or Settings > Apps > Startup), which keeps the Run value and marks it disabled beside it, in the
// StartupApproved key. The Run key is opened, never created; every registry failure is silent.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kRunValue = "Tolvarin";
// Binary values named like the Run values; an odd first byte (03, 07) means switched off, an even one (02,
// 06) or no value at all means on.
inline constexpr std::string_view kStartupApprovedKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// Windows documents Run and RunOnce commands as "no longer than 260 characters".
inline constexpr std::size_t kRunCommandLimit = 260;

// Whether a Run or RunOnce command of this length is within Windows' limit.
bool fitsRunCommand(std::string_view command);

// The Run command that starts `exe`: "\"<exe>\"" (REG_SZ) when it fits; else, for an exe under
// `localAppData`, "\"%LOCALAPPDATA%<the rest>\"" as a REG_EXPAND_SZ, which the shell expands, when that fits;
// else none: a command Windows would cut would start nothing.
struct RunCommand {
    std::string text;
    bool expandable = false;
};
std::optional<RunCommand> runCommandFor(const std::string& exe, const std::string& localAppData);

// Whether the Run key holds a string value (REG_SZ or REG_EXPAND_SZ) named Tolvarin, whatever its data, and
// its StartupApproved value is not a REG_BINARY whose first byte is odd.
bool autostartEnabled();

// On: the Run value becomes runCommandFor(path) (deleted when there is none). Off: the Run value is deleted.
// The StartupApproved value is left as the player set it (the self-install calls this).
void setAutostartPath(bool on, const std::string& path);

// The player's own choice in the menu. setAutostartPath with the installed executable when it exists, else
// the running executable's path as the system reports it (links not resolved); switching on also deletes the
// StartupApproved value, so that Windows starts the program again.
void setAutostart(bool on);

} // namespace tolvarin::selfinstall
