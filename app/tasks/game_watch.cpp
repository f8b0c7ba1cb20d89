/*
 * Notices that the game has closed by comparing two successive polls of the process list, then
 * waits, syncs and refreshes in the same loop, so no poll happens meanwhile. The hooks supply the
 * poll, the sync and the clock.
 */
#include "tasks/game_watch.h"

#include "base/periodic_timer.h"
#include "base/text.h"
#include "core/app.h"
#include "platform/processes.h"

#include <algorithm>

namespace tolvarin::tasks {

bool isGameExe(std::string_view name) {
    const std::string lower = base::asciiLower(name);
    return std::find(gameExeNames.begin(), gameExeNames.end(), lower) != gameExeNames.end();
}

bool anyGameProcess(const Result<std::vector<std::string>>& processNames) {
    if (!processNames.ok())
        return false;
    return std::any_of(processNames->begin(), processNames->end(),
                       [](const std::string& n) { return isGameExe(n); });
}

bool gameRunning() {
    return anyGameProcess(platform::runningProcessNames());
}

void watchGame(core::App& app, const std::function<void()>& refresh, const WatchHooks& hooks) {
    base::Clock& clock = *hooks.clock;
    // The first poll is only the baseline: a game already running now is noticed when it closes.
    bool lastSeen = hooks.gameRunning();
    base::PeriodicTimer tick(clock.now(), kWatchPeriod);
    for (;;) {
        if (!clock.sleepUntil(tick.next()))
            return;
        tick.take(clock.now());
        const bool running = hooks.gameRunning();
        // For example, seen at 40 s and gone at 60 s, the sync starts at about 72 s.
        if (lastSeen && !running) {
            app.logf("jeu fermé : synchronisation");
            if (!clock.sleepFor(kSettleWait))
                return;
            hooks.sync(app, SyncKind::Full);
            if (refresh)
                refresh();
        }
        lastSeen = running;
    }
}

} // namespace tolvarin::tasks
