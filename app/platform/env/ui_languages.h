#pragma once
// The user's preferred interface languages, most preferred first; empty when they cannot be obtained.
#include <string>
#include <vector>

namespace tolvarin::platform {
// Windows: GetUserPreferredUILanguages with MUI_LANGUAGE_NAME ("fr-FR", ...).
// POSIX: the first of LANGUAGE (its first element), LC_ALL, LC_MESSAGES, LANG that is set and not empty.
std::vector<std::string> preferredUiLanguages();
} // namespace tolvarin::platform
