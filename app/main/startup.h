#pragma once

namespace tolvarin::main {

// The start-up step, before anything else runs: turns off the system's critical-error boxes.
void initProcessValues();

} // namespace tolvarin::main
