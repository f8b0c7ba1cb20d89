#pragma once
// JSON string literals written the way the state file has always been written: HTML-sensitive characters
// and U+2028/U+2029 escaped, invalid UTF-8 replaced by U+FFFD.
#include <string>
#include <string_view>

namespace tolvarin::base {

std::string jsonString(std::string_view text);

} // namespace tolvarin::base
