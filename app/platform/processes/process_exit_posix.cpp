#include "platform/processes/process_exit.h"

#include <unistd.h>

namespace tolvarin::platform {
// _exit ends every thread of the process in the kernel without running atexit handlers or destructors.
void exitProcessNow(int status) {
    ::_exit(status);
}
} // namespace tolvarin::platform
