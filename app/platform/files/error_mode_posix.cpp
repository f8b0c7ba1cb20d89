#include "platform/files/drive_type.h"

namespace tolvarin::platform {
void quietCriticalErrors() {}

bool criticalErrorsQuiet() {
    return true;
}
} // namespace tolvarin::platform
