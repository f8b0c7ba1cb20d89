#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

namespace tolvarin::platform {
std::string systemErrorText(unsigned long code) {
    return win32ErrorText(code);
}

Error systemError(std::string_view context, unsigned long code) {
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return Error{std::string(context) + " : " + win32ErrorText(code),
                 missing ? ErrorKind::NotFound : ErrorKind::None};
}
} // namespace tolvarin::platform
