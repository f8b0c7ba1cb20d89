#pragma once
// Versions of installed addons, read from their TOC files.
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin::wow {

// The version of the first line of `content` (lines split at line feeds, nothing stripped before the test)
// whose first 11 bytes are "## Version:": the rest of that line without white space at both ends, possibly
// empty. Empty optional when no line qualifies.
std::optional<std::string> versionLine(std::string_view content);

// The same for a file; empty optional also when the file cannot be read.
std::optional<std::string> fileVersionLine(const std::string& path);

// The guide addon's version from Tolvarin.toc in the folder; empty text when there is none.
std::string tocVersion(const std::string& addonFolder);

} // namespace tolvarin::wow
