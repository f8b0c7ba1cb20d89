#pragma once
// Process environment, as UTF-8 text.
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform {
// The variable's value, or empty text when it is unset.
std::string getEnv(const std::string& name);
// Sets (or, with an empty value, removes) a variable of this process; used by tests.
void setEnv(const std::string& name, const std::string& value);
} // namespace tolvarin::platform

namespace tolvarin::platform {
// The user's application-data folder: APPDATA. Where the system has no APPDATA (POSIX), APPDATA when set,
// else XDG_DATA_HOME, else ~/.local/share. Empty when none is known.
std::string appDataFolder();
} // namespace tolvarin::platform

// Standard output and standard error, written as raw bytes: lines keep their plain line feeds.
namespace tolvarin::platform {
void writeStdout(std::string_view text);
void writeStderr(std::string_view text);
} // namespace tolvarin::platform

// The user's preferred interface languages, most preferred first; empty when they cannot be obtained.
namespace tolvarin::platform {
// Windows: GetUserPreferredUILanguages with MUI_LANGUAGE_NAME ("fr-FR", ...).
// POSIX: the first of LANGUAGE (its first element), LC_ALL, LC_MESSAGES, LANG that is set and not empty.
std::vector<std::string> preferredUiLanguages();
} // namespace tolvarin::platform
