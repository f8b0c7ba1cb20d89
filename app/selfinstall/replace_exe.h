#pragma once
// Puts new bytes under the installed executable's name without ever leaving a torn file there: the bytes go
// to the ".new" side file and are flushed to disk, the current file moves aside to ".old", and ".new" moves
// onto the name, written through. Any failure puts the set-aside copy back and removes ".new". Only the
// instant between the two renames has no file under the name.
//
// Windows will not remove an ".old" that an older copy of the program still runs from (or that an antivirus
// holds): the current file then moves aside as ".old.2", ".old.3", … instead, so that one held file never
// blocks an update. Those numbered copies are removed with ".old" at the next replacement, once nothing
// holds them.
#include "base/error.h"

#include <functional>
#include <string>
#include <string_view>

namespace tolvarin::selfinstall {

// Checks the new file where it was written (".new"), before anything moves: an error refuses it.
using AdmitFile = std::function<Status(const std::string& written)>;

// Where the file that was under the name went (".old" or ".old.<n>"); empty when there was none (a first
// install). An `admit` that refuses the written file leaves the name as it was, ".new" removed, and returns
// its error.
Result<std::string> replaceExecutable(const std::string& target, std::string_view bytes,
                                      const AdmitFile& admit = {});

// Puts the copy that replaceExecutable set aside back under the name, over the new file (which did not
// start). Nothing to do for an empty `aside`.
Status restoreExecutable(const std::string& target, const std::string& aside);

// The reason a new copy was given up, with the failure to put the old one back when that failed too.
Error rollbackError(const Error& reason, const Status& restored);

} // namespace tolvarin::selfinstall
