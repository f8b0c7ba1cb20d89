#pragma once

namespace tolvarin::main {

// The start-up step: fills the process-wide read-only values before anything else runs.
void initProcessValues();

} // namespace tolvarin::main
