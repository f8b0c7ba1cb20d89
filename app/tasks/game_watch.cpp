/*
 * Turns polls of the process list into one full sync each time the game is seen to close.
 * watchGame keeps just the previous poll's answer and acts when it goes from running to not
 * running. What counts as running is decided by anyGameProcess and isGameExe, reached through a
 * hook that can be replaced.
 */
#include "tasks/game_watch.h"

#include "base/periodic_timer.h"
#include "base/text.h"
#include "core/app.h"

#include <algorithm>

namespace tolvarin::tasks {

bool isGameExe(std::string_view name) {
    std::string lower = base::asciiLower(name);
    // The ARM64 client of each name counts as that name.
    constexpr std::string_view kArm64 = "-arm64.exe";
    // "Wow-ARM64.exe" is lowered to "wow-arm64.exe", then becomes "wow.exe", which the list holds.
    if (lower.ends_with(kArm64))
        lower.replace(lower.size() - kArm64.size(), kArm64.size(), ".exe");
    return std::find(gameExeNames.begin(), gameExeNames.end(), lower) != gameExeNames.end();
}

bool anyGameProcess(const Result<std::vector<platform::RunningProcess>>& processes,
                    std::optional<std::uint32_t> own) {
    if (!processes.ok())
        return false;
    return std::any_of(processes->begin(), processes->end(), [own](const platform::RunningProcess& p) {
        return p.session == own && isGameExe(p.name);
    });
}

bool gameRunning() {
    return anyGameProcess(platform::runningProcesses(), platform::currentSession());
}

void watchGame(core::App& app, const std::function<void()>& refresh, const WatchHooks& hooks) {
    base::Clock& clock = *hooks.clock;
    // A game already open when the watch starts counts as seen, so its closing is caught too.
    bool lastSeen = hooks.gameRunning();
    base::PeriodicTimer tick(clock.now(), kWatchPeriod);
    for (;;) {
        if (!clock.sleepUntil(tick.next()))
            return;
        tick.take(clock.now());
        const bool running = hooks.gameRunning();
        if (lastSeen && !running) {
            app.logf("jeu fermé : synchronisation");
            if (!clock.sleepFor(kSettleWait))
                return;
            hooks.sync(app, SyncKind::Full);
            if (refresh)
                refresh();
        }
        // Stores the answer taken before the wait and the sync: a game reopened meanwhile is first
        // noticed at the next poll.
        lastSeen = running;
    }
}

} // namespace tolvarin::tasks
