#pragma once
// The application object shared by every part of the program.
#include "base/clock.h"
#include "base/format.h"
#include "core/language.h"
#include "core/logger.h"
#include "core/seen_files.h"
#include "core/state.h"
#include "platform/env/wall_clock.h"
#include "platform/network/connection_cost.h"
#include "platform/network/http.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace tolvarin::core {

struct App {
    std::string api; // service base address, used unchanged
    std::string dir; // data folder: APPDATA\Tolvarin
    // The interface language, chosen once at start before any task exists; read-only afterwards.
    Language language = Language::English;
    std::mutex mu; // the application mutex: held for a whole sync or a forced Questie update
    std::unique_ptr<Logger> log;
    // The one HTTP client of the process, with its 60-second limit per exchange; tests give theirs.
    std::unique_ptr<platform::HttpClient> http;
    // The Questie archive's own client limit when set; unset, its 15 minutes. Tests shorten it.
    std::optional<std::chrono::milliseconds> questieDownloadTimeout;
    // The wait for another copy's lock on an AddOns folder runs on this clock; tests give a fake one.
    base::Clock* lockClock = &base::steadyClock();
    // Time stamps, dates and file ages read this clock; tests give a fake one. The log has its own.
    base::WallClock* wallClock = &platform::systemWallClock();
    // Whether the connection is metered, asked when a download could wait for a better one; tests give
    // theirs.
    std::function<bool()> meteredConnection = platform::connectionMetered;
    // Outside addresses, from the build settings; tests point them at a local stand-in.
    std::string siteAddress;
    std::string githubApi;
    std::string githubWeb;

    template <class... Args> void logf(std::string_view fmt, const Args&... args) {
        log->write(base::format(fmt, args...));
    }

    // Writes the state to state.json through state.json.tmp and a rename; failures are silent. A state.json
    // that could not be read at start is first renamed state.json.bad (replacing an older one); while that
    // fails, nothing is saved.
    void saveState();

    // A consistent copy of the state; the tray, the exit step and the self-update read it so.
    State readState() const {
        std::lock_guard lock(stateMu_);
        return state_;
    }
    // One field of it, without copying the rest: readState(&State::WowDir).
    template <class T> T readState(T State::*field) const {
        std::lock_guard lock(stateMu_);
        return state_.*field;
    }
    // Runs `change` on the state under the state lock. Never call saveState() from inside it.
    template <class F> decltype(auto) editState(F&& change) {
        std::lock_guard lock(stateMu_);
        return change(state_);
    }

    // The upload step's memory of the saved-variables files: taken for a walk, given back after it.
    SeenFiles takeSeenFiles() {
        std::lock_guard lock(memoryMu_);
        return std::exchange(seen_, SeenFiles{});
    }
    void keepSeenFiles(SeenFiles seen) {
        std::lock_guard lock(memoryMu_);
        seen_ = std::move(seen);
    }
    // The Questie updater's memory of the temporary archives with a time in the future, for the same use.
    FileStamps takeFutureArchives() {
        std::lock_guard lock(memoryMu_);
        return std::exchange(futureArchives_, FileStamps{});
    }
    void keepFutureArchives(FileStamps archives) {
        std::lock_guard lock(memoryMu_);
        futureArchives_ = std::move(archives);
    }
    // Saved-variables bytes the upload step has read since the process started.
    std::uint64_t seenBytesRead() const {
        std::lock_guard lock(memoryMu_);
        return seen_.bytesRead;
    }

    // Clients whose AddOns folder another copy kept past the wait: left alone for the rest of the run (a
    // sync or a forced Questie update), which forgets them when it starts.
    void forgetBusyClients() {
        std::lock_guard lock(memoryMu_);
        busyClients_.clear();
    }
    void markClientBusy(const std::string& client) {
        std::lock_guard lock(memoryMu_);
        busyClients_.insert(client);
    }
    bool clientBusy(const std::string& client) const {
        std::lock_guard lock(memoryMu_);
        return busyClients_.contains(client);
    }

    // Whether the last Questie run that came to a decision left an update waiting for an unmetered
    // connection: the next run looks again even within its throttle, and the wait is logged once.
    bool questieWaits() const {
        std::lock_guard lock(memoryMu_);
        return questieWaits_;
    }
    void setQuestieWaits(bool waits) {
        std::lock_guard lock(memoryMu_);
        questieWaits_ = waits;
    }

    // Runs `write` under the presence files' writer lock, so that no two writes of them overlap.
    template <class F> void writePresence(F&& write) {
        std::lock_guard lock(presenceMu_);
        write();
    }
    // The same, unless the final write has been made: then nothing runs and the result is false. A write
    // with `last` set (the program's last act, saying it no longer runs) is the final one, so that no later
    // write marks the program running again.
    template <class F> bool writePresenceUnlessFinal(bool last, F&& write) {
        std::lock_guard lock(presenceMu_);
        if (presenceFinal_)
            return false;
        write();
        if (last)
            presenceFinal_ = true;
        return true;
    }

private:
    friend std::unique_ptr<App> newAppInDir(const std::string& api, const std::string& dir);

    // A short lock for the state fields and their save. Syncs change fields under it; saveState writes under
    // it, so a saved file is never a half-updated state.
    mutable std::mutex stateMu_;
    State state_; // guarded by stateMu_
    // Set by newApp when state.json exists but could not be read; cleared once it is kept aside.
    bool unreadableStateFile_ = false; // guarded by stateMu_

    // What the runs remember between them, beside the state.
    mutable std::mutex memoryMu_;
    SeenFiles seen_;                    // guarded by memoryMu_
    FileStamps futureArchives_;         // guarded by memoryMu_
    std::set<std::string> busyClients_; // guarded by memoryMu_
    bool questieWaits_ = false;         // guarded by memoryMu_

    std::mutex presenceMu_;
    bool presenceFinal_ = false; // guarded by presenceMu_
};

// Creates the data folder, opens app.log (standard error when it cannot be opened) and loads state.json.
// Never fails.
std::unique_ptr<App> newApp(const std::string& api);

// The same with an explicit data folder (tests).
std::unique_ptr<App> newAppInDir(const std::string& api, const std::string& dir);

// APPDATA joined with Tolvarin; the relative path Tolvarin when APPDATA is empty. On systems without APPDATA
// the XDG data home (or ~/.local/share) stands in for it.
std::string dataDir();

} // namespace tolvarin::core
