#pragma once

namespace tolvarin::core {
struct App;
}

namespace tolvarin::main {

// The steps of the tray road before the tray: the self-install, the single-instance lock and the
// self-update. False when this process must end now (with status 0, without any message): another copy has
// been started and takes over, or another instance runs.
bool prepareTrayRoad(core::App& app);

} // namespace tolvarin::main
