#pragma once
// The game watcher: a full sync shortly after the game has been closed, so that what the game wrote on exit
// (saved variables) is uploaded at once.
#include "base/clock.h"
#include "base/error.h"
#include "core/app_fwd.h"
#include "platform/processes/processes.h"
#include "tasks/sync_once.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::tasks {

// The game's executable names, lower-case. Constant data, fixed before any code runs. On Windows on ARM the
// game runs its own ARM64 client, named like these with "-arm64" before ".exe" (Wow-ARM64.exe).
inline constexpr std::array<std::string_view, 6> gameExeNames = {
    "wow.exe", "wowb.exe", "wowt.exe", "wowclassic.exe", "wowclassicb.exe", "wowclassict.exe",
};

inline constexpr std::chrono::seconds kWatchPeriod{20};
// Time given to the game's last writes between noticing that it has closed and the sync.
inline constexpr std::chrono::seconds kSettleWait{12};

// True when `name`, lower-cased, is one of gameExeNames, or one of them with "-arm64" before ".exe".
bool isGameExe(std::string_view name);

// True when one of the processes is a game executable running in the session `own`: another user's game,
// on a PC that several users share, is that user's copy's to watch. A process whose session is unknown
// counts only when this process's own session is unknown too. A process list that could not be taken counts
// as no game.
bool anyGameProcess(const Result<std::vector<platform::RunningProcess>>& processes,
                    std::optional<std::uint32_t> own);

// True when a game process of this session is running (false when the process list cannot be taken).
bool gameRunning();

struct WatchHooks {
    std::function<bool()> gameRunning = tasks::gameRunning;
    // The sync to run; the program passes syncOnce.
    std::function<void(core::App&, SyncKind)> sync;
    base::Clock* clock = &base::steadyClock();
};

// Polls every 20 s; when the game was running at the previous poll and is not any more, logs
// "jeu fermé : synchronisation", waits 12 s, runs a full sync and calls `refresh`. In the program it never
// returns; it returns when the clock is closed (tests).
void watchGame(core::App& app, const std::function<void()>& refresh, const WatchHooks& hooks = {});

} // namespace tolvarin::tasks
