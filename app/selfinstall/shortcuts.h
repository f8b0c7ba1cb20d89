#pragma once
// The desktop and Start-menu shortcuts, made by a PowerShell script through the WScript.Shell object.
#include "base/error.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kShortcutDescription =
    "Tolvarin : routes WoW Forever, mises à jour automatiques";

// The script, lines joined by single line feeds: Tolvarin.lnk on the desktop and in a Tolvarin folder of the
// Start-menu programs, each pointing to `exe`, starting in its folder, showing its first icon. Every inserted
// value is a single-quoted PowerShell literal.
std::string shortcutScript(std::string_view exe);

// Runs "powershell -NoProfile -NonInteractive -Command <script>" hidden, in the folder of `exe`, and waits
// for it at most `limit`. Success when it started and ended with exit code 0; a PowerShell still running
// then (the shell not ready at logon, a hung script) is ended, and the shortcuts count as not made, to be
// tried again at the next start.
Status createShortcuts(const std::string& exe, std::chrono::milliseconds limit);
// The same with the build's wait (core::build::shortcutsWaitSeconds, a minute).
Status createShortcuts(const std::string& exe);

} // namespace tolvarin::selfinstall
