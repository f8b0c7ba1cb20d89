
#include "base/clock.h"
#include "platform/processes/process_wait.h"

#include <cerrno>
#include <cstdint>
#include <signal.h>
#include <unistd.h>

namespace tolvarin::platform {

std::uint32_t currentProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

bool waitForProcessEnd(std::uint32_t id, std::chrono::milliseconds limit) {
    // kill() reads 0 and negative ids as process groups: no process has such an id.
    if (id == 0 || id > static_cast<std::uint32_t>(INT32_MAX))
        return true;
    // No handle to wait on: the process is asked after, every 10 ms.
    base::Clock& clock = base::steadyClock();
    const auto deadline = clock.now() + limit;
    for (;;) {
        if (::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH)
            return true;
        if (clock.now() >= deadline)
            return false;
        clock.sleepFor(std::chrono::milliseconds(10));
    }
}

} // namespace tolvarin::platform
