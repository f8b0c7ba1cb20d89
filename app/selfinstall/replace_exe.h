#pragma once
// Puts new bytes under the installed executable's name without ever leaving a torn file there: the bytes go
// to the ".new" side file and are flushed to disk, the current file moves aside to ".old", and ".new" moves
// onto the name, written through. Any failure puts ".old" back and removes ".new". Only the instant between
// the two renames has no file under the name.
#include "platform/error.h"

#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

Status replaceExecutable(const std::string& target, std::string_view bytes);

} // namespace tolvarin::selfinstall
