#include "platform/processes/processes.h"

namespace tolvarin::platform {

CloseOutcome closeWindowsAndWait(std::string_view, std::chrono::milliseconds) {
    return CloseOutcome::NoneFound;
}

} // namespace tolvarin::platform
