#pragma once
// The shareData flag of a guide saved-variables file.
#include <optional>
#include <string_view>

namespace tolvarin::sync {

// The value that the pattern  \["shareData"\]\s*=\s*(true|false)  captures in `content`: the leftmost match,
// letter case significant, white space being space, tab, line feed, carriage return and form feed (not
// vertical tab). Empty when nothing matches. The literal key is searched first and only its surroundings are
// examined, so a 5 MiB file costs one substring search that stops only at the key's rare capital D.
std::optional<std::string_view> shareDataValue(std::string_view content);

} // namespace tolvarin::sync
