#include "base/format.h"
#include "platform/processes/hidden_command.h"

namespace tolvarin::platform {

Status startHiddenCommand(const std::string& program, const std::string&, const EnvironmentVariables&,
                          const std::string&) {
    return base::errorf("démarrage de %s : non disponible sur ce système", program);
}

} // namespace tolvarin::platform
