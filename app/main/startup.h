#pragma once

namespace tolvarin::main {

// The start-up step: turns off the system's critical-error boxes, then fills the process-wide read-only
// values, before anything else runs.
void initProcessValues();

} // namespace tolvarin::main
