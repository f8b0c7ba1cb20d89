#include "platform/processes/process_start.h"

namespace tolvarin::platform {

Status startHiddenCommand(const std::string& program, const std::string&, const EnvironmentVariables&,
                          const std::string&) {
    return Error{"démarrage de " + program + " : non disponible sur ce système"};
}

} // namespace tolvarin::platform
