#include "main/startup.h"

#include "core/language.h"
#include "platform/files/error_mode.h"

namespace tolvarin::main {

void initProcessValues() {
    // First of all: no later look at a drive (the game's usual places on C: to F:) may raise the system's
    // "no disk in the drive" box for an empty card reader or DVD drive.
    platform::quietCriticalErrors();
}

} // namespace tolvarin::main
