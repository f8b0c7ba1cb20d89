#pragma once
// Standard output and standard error, written as raw bytes: lines keep their plain line feeds.
#include <string_view>

namespace tolvarin::platform {
void writeStdout(std::string_view text);
void writeStderr(std::string_view text);
} // namespace tolvarin::platform
