#include "platform/shell/elevation.h"

#include "base/format.h"

namespace tolvarin::platform {

// No split tokens here: the program runs with its user's rights.
Elevation processElevation() {
    return Elevation::Default;
}

DesktopShell desktopShell(const std::string&) {
    return DesktopShell::Absent;
}

std::optional<bool> programRunsAsAdministrator(const std::string&, const std::string&) {
    return false;
}

Status startThroughDesktop(const std::string& program, const std::vector<std::string>&) {
    return base::errorf("démarrage par le bureau de %s : non disponible sur ce système", program);
}

} // namespace tolvarin::platform
