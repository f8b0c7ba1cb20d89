#pragma once
// The tray road's last step: the tray host on the main thread, the menu, and the program's background tasks
// (the schedule, the game watcher, the menu loop).
#include "core/language.h"
#include "platform/processes/process_exit.h"
#include "platform/tray/tray.h"
#include "selfinstall/self_system.h"
#include "tasks/game_watch.h"
#include "tasks/schedule.h"
#include "tray/menu.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace tolvarin::core {
struct App;
}

namespace tolvarin::tray {

// How long the schedule's self-update's exit waits for the icon to leave the notification area (Wine takes
// about 2 s to remove a last icon).
inline constexpr std::chrono::milliseconds kIconRemovalBound{3000};

// The schedule's self-update's hand-over (at start and hourly) to the build it starts: while it is under way
// this copy ignores second starts, since the started copy hands over its note while this one still holds the
// lock.
class HandOver {
public:
    void begin() { underway_ = true; }
    void cancel() { underway_ = false; }
    bool underway() const { return underway_; }

private:
    std::atomic<bool> underway_{false};
};

// The system for the schedule's self-update: its start marks the hand-over first and clears the mark when the
// start fails.
selfinstall::SelfSystem handOverSystem(selfinstall::SelfSystem system, HandOver& handOver);

// The balloon that answers a second start: where the running program's icon is.
inline constexpr std::string_view kBalloonTitle = "Tolvarin";
std::string alreadyRunningText(core::Language language);

// The running tray's answer to a second start's note (selfinstall::answerSecondStart against the installed
// executable, whose file is compared with the running image's digest taken at start): quit, so that the
// exit step runs and a different, newer installed build takes over, or the balloon.
// Nothing while `handingOver`.
void answerNote(platform::TrayHost& host, const std::string& note, bool handingOver, core::Language language);

// The pieces onReady wires together; the program takes the defaults, tests their own.
struct TrayHooks {
    // The schedule's self-update check, once the icon is shown and after each hourly full sync.
    std::function<bool(core::App&)> selfUpdate;
    // The self-update's hand-over mark, read by the answer to second starts; none: never under way.
    const HandOver* handOver = nullptr;
    // What the main thread does when the tray's window cannot be made and the tasks run without a menu;
    // default: wait for ever (the process ends with the hourly hand-over or the session).
    std::function<void()> waitWithoutTray;
    // sync and welcome filled by onReady when left empty; exitProcess (exitProcessNow unless a test sets
    // it) runs once the icon is removed
    tasks::LoopHooks loop;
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
// process with platform::exitProcessNow. Second starts are answered with answerNote. When the host's window
// cannot be made, the reason is logged and the schedule and the game watcher run without a menu.
int runTray(core::App& app, platform::TrayHost& host, TrayHooks hooks);

// The program's tray: its own host and the schedule's check `selfUpdate`, given the system of handOverSystem.
int runTray(core::App& app, std::function<bool(core::App&, const selfinstall::SelfSystem&)> selfUpdate);

} // namespace tolvarin::tray
