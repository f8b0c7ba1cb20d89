#include "platform/os/system_error.h"

namespace tolvarin::platform {
Error systemError(std::string_view context, const CallOutcome& outcome) {
    Error error = systemError(context, outcome.code);
    if (outcome.held)
        error.kind = ErrorKind::Held;
    return error;
}
} // namespace tolvarin::platform
