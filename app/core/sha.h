#pragma once
// The lower-case hexadecimal SHA-256 digest of a content.
#include <string>
#include <string_view>

namespace tolvarin::core {

std::string sha(std::string_view bytes);

} // namespace tolvarin::core
