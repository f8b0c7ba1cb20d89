#pragma once
// Opening a web address in the player's default browser, as Windows programs do: through the shell
// (ShellExecuteExW with the "open" verb), not waited for, and never by starting a system program on the
// address. The shell opens files and programs as readily as addresses, so only an https address is handed
// to it.
#include "base/error.h"

#include <string>
#include <string_view>

namespace tolvarin::platform {

// Whether `address` is "https://" (the scheme in any letter case) followed by a host and nothing but the
// printable ASCII characters an address may hold: no space, no control character, none of " < > \ ^ ` { | }.
bool isHttpsAddress(std::string_view address);

// Hands an https address to the shell and returns without waiting for the browser. An error for any other
// text (nothing is started) or when the shell refused it. POSIX: xdg-open, found through the PATH.
Status openWebAddress(const std::string& address);

} // namespace tolvarin::platform
