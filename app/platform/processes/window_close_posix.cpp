#include "platform/processes/window_close.h"

namespace tolvarin::platform {

CloseOutcome closeWindowsAndWait(std::string_view, std::chrono::milliseconds) {
    return CloseOutcome::NoneFound;
}

} // namespace tolvarin::platform
