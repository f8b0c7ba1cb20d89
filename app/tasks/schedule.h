#pragma once
// The schedule task: the self-update check, the first-run welcome around the first full sync, then a light
// sync every 5 minutes and every hour a full sync followed by the self-update check. The first check runs
// here rather than before the tray, so that the icon is there at once whatever the network does.
#include "base/clock.h"
#include "core/app_fwd.h"
#include "platform/processes/process_exit.h"
#include "tasks/sync_once.h"

#include <chrono>
#include <functional>

namespace tolvarin::tasks {

inline constexpr std::chrono::seconds kLightSyncPeriod{300};
inline constexpr std::chrono::seconds kFullSyncPeriod{3600};

// What the schedule calls. The tray passes the welcome and self-update steps; a step left empty is skipped
// (an empty selfUpdate counts as "no update").
struct LoopHooks {
    // The sync to run; the program passes syncOnce.
    std::function<void(core::App&, SyncKind)> sync;
    // Shows the first-run greeting without waiting for it; returns at once.
    std::function<void()> welcomeStart;
    // Builds and shows the first-run report; started on a task of its own, never waited for.
    std::function<void(core::App&)> welcomeDone;
    // True when a newer build is in place and has been started: this process must end. Called at the start,
    // before the first sync, and after each hourly full sync.
    std::function<bool(core::App&)> selfUpdate;
    // Ends the process with a status; does not return in the program (tests observe it instead).
    std::function<void(int status)> exitProcess = platform::exitProcessNow;
    base::Clock* clock = &base::steadyClock();
};

// Runs the schedule. In the program it never returns: the process ends with it. It returns only when the
// clock is closed or when exitProcess returns (tests).
void loop(core::App& app, const std::function<void()>& refresh, const LoopHooks& hooks = {});

} // namespace tolvarin::tasks
