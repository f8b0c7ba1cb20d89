#pragma once
#include "core/app_fwd.h"

namespace tolvarin::main {

// The one-shot road: log to standard output, print the clients found, run one full sync.
void runOneShot(core::App& app);

} // namespace tolvarin::main
