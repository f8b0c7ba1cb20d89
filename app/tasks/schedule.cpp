#include "tasks/schedule.h"

#include "base/periodic_timer.h"
#include "core/app.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace tolvarin::tasks {

namespace {
void call(const std::function<void()>& f) {
    if (f)
        f();
}

// Starts a task that lives on its own; the process may end while it runs.
void startDetached(std::function<void()> task) {
    try {
        std::thread(std::move(task)).detach();
    } catch (const std::system_error&) {
        // No thread could be made: the task is skipped rather than run here, where it would hold up the
        // schedule for as long as it waits on the user.
    }
}

// The first-run welcome around the first full sync. The pending flag is read once, here.
void firstSync(core::App& app, const std::function<void()>& refresh, const LoopHooks& hooks) {
    const bool welcome = app.readState(&core::State::WelcomePending);
    if (welcome && hooks.welcomeStart)
        hooks.welcomeStart();
    hooks.sync(app, SyncKind::Full);
    call(refresh);
    if (!welcome)
        return;
    app.editState([](core::State& s) { s.WelcomePending = false; });
    app.saveState();
    if (hooks.welcomeDone)
        startDetached([&app, done = hooks.welcomeDone] { done(app); });
}

// The self-update check; true when the process has been asked to end (a newer build has been started and
// takes over: no refresh, no exit steps).
bool updatedAndEnded(core::App& app, const LoopHooks& hooks) {
    if (!hooks.selfUpdate || !hooks.selfUpdate(app))
        return false;
    hooks.exitProcess(0);
    return true;
}
} // namespace

void loop(core::App& app, const std::function<void()>& refresh, const LoopHooks& hooks) {
    base::Clock& clock = *hooks.clock;
    // Before the welcome and the first sync: a build that is replaced at once greets nobody and syncs
    // nothing; the new one does both.
    if (updatedAndEnded(app, hooks))
        return;
    firstSync(app, refresh, hooks);

    // Both rhythms count from the end of the first sync and its welcome steps, not from the start of the
    // process: at every whole hour both timers are due together.
    const base::Clock::TimePoint start = clock.now();
    base::PeriodicTimer light(start, kLightSyncPeriod);
    base::PeriodicTimer full(start, kFullSyncPeriod);
    for (;;) {
        if (!clock.sleepUntil(std::min(light.next(), full.next())))
            return;
        const base::Clock::TimePoint now = clock.now();
        const bool lightDue = light.take(now);
        const bool fullDue = full.take(now);
        if (lightDue) {
            hooks.sync(app, SyncKind::Light);
            call(refresh);
        }
        if (fullDue) {
            hooks.sync(app, SyncKind::Full); // returns with the application mutex released
            if (updatedAndEnded(app, hooks))
                return;
            call(refresh);
        }
    }
}

} // namespace tolvarin::tasks
