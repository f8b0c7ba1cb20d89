#pragma once
// Elevation: whether this process holds the full half of an administrator's split token, which the user's
// desktop does not hold, what the desktop's shell runs as, and a start of a program by that shell, so that
// it runs at the desktop's level as the logged-on user.
#include "base/error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform {

// This process's token, as TOKEN_ELEVATION_TYPE names it. Default: no split token (User Account Control
// off, a standard account, the built-in Administrator); Full: the elevated half ("Run as administrator", or
// an administrator's password typed into a standard account's prompt); Limited: the filtered half, as the
// desktop starts programs. POSIX, and a token that cannot be read: Default.
enum class Elevation { Default, Full, Limited };
Elevation processElevation();

// The desktop's shell, as this process sees it when it would start `program`: the process of the shell
// window (GetShellWindow) and the elevation of its token. Absent: no shell window (no Explorer, another
// shell, a service's session); Unreadable: its process, token or user cannot be read; ElevatesProgram: the
// shell is unelevated but would start `program` elevated again, since the program's compatibility settings
// ask for it ("Run this program as an administrator": the layer RUNASADMIN, set by the desktop's user, in
// HKEY_USERS under that user's SID, or for all users, in HKEY_LOCAL_MACHINE). POSIX: Absent.
enum class DesktopShell { Absent, Unelevated, Elevated, Unreadable, ElevatesProgram };
DesktopShell desktopShell(const std::string& program);

// Whether the compatibility settings of `program` (its full path) hold RUNASADMIN, for the user whose SID
// text ("S-1-5-21-...") is `userSid` or for all users; nullopt when either cannot be read (a value of another
// type, one longer than 1024 characters, a hive that refuses this process). POSIX: false.
std::optional<bool> programRunsAsAdministrator(const std::string& userSid, const std::string& program);

// Whether a compatibility layers text (the data of a value under AppCompatFlags\Layers, words separated
// by spaces, as "~ RUNASADMIN WIN8RTM") holds the layer RUNASADMIN, in any letter case.
bool layersRunAsAdministrator(std::string_view layers);

// Asks the desktop's shell to start `program` with `arguments` (each quoted as CommandLineToArgvW reads
// it back), in the program's own folder: the program then runs as the shell does, as the desktop's user
// at the desktop's level. Windows: the desktop window's shell view and its IShellDispatch2::ShellExecute.
// The shell reports nothing of the start itself: success means that the shell took the request, an error
// that it could not be reached. POSIX: not available (an error).
Status startThroughDesktop(const std::string& program, const std::vector<std::string>& arguments);

} // namespace tolvarin::platform
