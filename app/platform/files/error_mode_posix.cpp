/*
 * Does nothing and reports quiet, so callers need no system check.
 */
#include "platform/files/error_mode.h"

namespace tolvarin::platform {
void quietCriticalErrors() {}

bool criticalErrorsQuiet() {
    return true;
}
} // namespace tolvarin::platform
