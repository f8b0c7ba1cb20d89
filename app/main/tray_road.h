#pragma once

namespace tolvarin::core {
struct App;
}

namespace tolvarin::main {

// The steps of the tray road before the tray: the self-install and the single-instance lock; the
// self-update check comes once the icon is shown, on the schedule. False when this process must end now
// (with status 0, without any message): another copy has been started and takes over, or another instance
// runs.
bool prepareTrayRoad(core::App& app);

} // namespace tolvarin::main
