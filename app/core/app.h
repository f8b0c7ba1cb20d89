#pragma once
// The application object shared by every part of the program.
#include "base/clock.h"
#include "base/format.h"
#include "core/logger.h"
#include "core/seen_files.h"
#include "core/state.h"
#include "platform/http/http.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace tolvarin::core {

struct App {
    std::string api; // service base address, used unchanged
    std::string dir; // data folder: APPDATA\Tolvarin
    State state;     // guarded by stateMu; read a copy with readState()
    std::mutex mu;   // the application mutex: held for a whole sync or a forced Questie update
    SeenFiles seen;  // the upload step's memory of the saved-variables files; used only under mu
    std::unique_ptr<Logger> log;
    // The one HTTP client of the process, with its 60-second limit per exchange; tests give theirs.
    std::unique_ptr<platform::HttpClient> http;
    // The Questie archive's own client limit when set; unset, its 15 minutes. Tests shorten it.
    std::optional<std::chrono::milliseconds> questieDownloadTimeout;
    // The wait for another copy's lock on an AddOns folder runs on this clock; tests give a fake one.
    base::Clock* lockClock = &base::steadyClock();
    // Clients whose AddOns folder another copy kept past the wait: left for the rest of the sync. Used only
    // under mu.
    std::set<std::string> busyClients;

    // Outside addresses, from the build settings; tests point them at a local stand-in.
    std::string siteAddress;
    std::string githubApi;
    std::string githubWeb;

    // A short lock for the state fields and their save. Syncs change fields under it; the tray, the exit step
    // and the self-update read consistent copies under it; saveState writes under it, so a saved file is
    // never a half-updated state. Never call saveState() from inside editState().
    mutable std::mutex stateMu;

    // The presence files' writer lock, held for each write of them. Once the program has written them as
    // no longer running (its last act), presenceFinal stays set and no later write marks them running.
    std::mutex presenceMu;
    bool presenceFinal = false; // guarded by presenceMu

    template <class... Args> void logf(std::string_view fmt, const Args&... args) {
        log->write(base::format(fmt, args...));
    }

    // Writes the state to state.json through state.json.tmp and a rename; failures are silent. A state.json
    // that could not be read at start is first renamed state.json.bad (replacing an older one); while that
    // fails, nothing is saved.
    void saveState();

    // Set by newApp when state.json exists but could not be read; cleared once it is kept aside.
    bool unreadableStateFile = false; // guarded by stateMu

    State readState() const {
        std::lock_guard lock(stateMu);
        return state;
    }

    template <class F> decltype(auto) editState(F&& change) {
        std::lock_guard lock(stateMu);
        return change(state);
    }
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
