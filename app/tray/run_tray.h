#pragma once
// The tray road's last step: the tray host on the main thread, the menu, and the program's background tasks
// (the schedule, the game watcher, the menu loop).
#include "platform/tray.h"
#include "tasks/game_watch.h"
#include "tasks/schedule.h"
#include "tray/menu.h"

#include <functional>

namespace tolvarin::core {
struct App;
}

namespace tolvarin::tray {

// How long the hourly self-update's exit waits for the icon to leave the notification area (Wine takes
// about 2 s to remove a last icon).
inline constexpr std::chrono::milliseconds kIconRemovalBound{3000};

// The pieces onReady wires together; the program takes the defaults, tests their own.
struct TrayHooks {
    std::function<bool(core::App&)> selfUpdate;
    tasks::LoopHooks loop;   // sync, welcome and exitProcess filled by onReady when left empty
    tasks::WatchHooks watch; // sync filled by onReady when left empty
    MenuHooks menu;
    // Starts a long-lived task that is never joined; default: a detached std::thread.
    std::function<void(std::function<void()>)> startTask;
};

// Builds the menu, fills the status lines once, then starts the schedule, the game watcher and the menu
// loop as tasks. The menu lives as long as the process. Returns the menu (tests drive it).
TrayMenu& onReady(core::App& app, platform::TrayHost& host, TrayHooks hooks);

// What the tray runs when it ends: the presence files marked as not running (no later sync of this
// process marks them running again), then "arrêt".
void exitStep(core::App& app);

// Runs the tray on the calling thread, the process's main thread, until it ends; then the caller ends the
// process with platform::exitProcessNow. `selfUpdate` is the hourly self-update check.
int runTray(core::App& app, std::function<bool(core::App&)> selfUpdate);

} // namespace tolvarin::tray
