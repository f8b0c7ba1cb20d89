#include "main/startup.h"

#include "core/language.h"

namespace tolvarin::main {

void initProcessValues() {
    core::uiFrench = core::isFrench();
}

} // namespace tolvarin::main
