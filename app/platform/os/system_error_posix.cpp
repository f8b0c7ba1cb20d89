#include "platform/os/system_error.h"

#include <cerrno>
#include <cstring>

namespace tolvarin::platform {
std::string systemErrorText(unsigned long code) {
    return std::strerror(static_cast<int>(code));
}

Error systemError(std::string_view context, unsigned long code) {
    const bool missing = code == ENOENT || code == ENOTDIR;
    return Error{std::string(context) + " : " + systemErrorText(code),
                 missing ? ErrorKind::NotFound : ErrorKind::None};
}
} // namespace tolvarin::platform
