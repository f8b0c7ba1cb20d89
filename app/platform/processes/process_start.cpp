#include "platform/processes/process_start.h"
#include "base/format.h"

namespace tolvarin::platform {
namespace {
// "60 s" for whole seconds, else "250 ms".
std::string durationText(std::chrono::milliseconds duration) {
    const long long ms = duration.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}
} // namespace

Error endedEarlyError(const std::string& path, unsigned long exitCode) {
    return base::errorf("%s s'est arrêté aussitôt après son démarrage (code de sortie %d)", path, exitCode);
}

Error overdueError(const std::string& path, std::chrono::milliseconds limit) {
    return base::errorf("%s tournait encore après %s : arrêté", path, durationText(limit));
}
} // namespace tolvarin::platform
