// The running tray's answer to a second start (the note of a copy that found the lock taken), the
// self-update's hand-over that silences it, the start-up update check once the icon is shown, and the tray
// road when the tray's window cannot be made.
#include "base/quit_signal.h"
#include "core/app.h"
#include "core/language.h"
#include "platform/processes/self_path.h"
#include "platform/tray/tray_headless.h"
#include "support/env_override.h"
#include "support/eventually.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "tray/run_tray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace tolvarin::tray {

namespace {
namespace headless = platform::headless_tray;
using Balloons = std::vector<std::pair<std::string, std::string>>;

// How long the tray's threads may take to bring a condition about, and how often it is looked at.
constexpr auto kWait = std::chrono::seconds(10);
constexpr auto kLook = std::chrono::milliseconds(1);

// The tasks that runTray starts use the menu it makes for the process's life; they are kept as long, never
// run.
std::vector<std::function<void()>>& keptTasks() {
    // Allocated and never deleted, so no task is destroyed at exit, when other statics may already
    // be gone.
    static auto* kept = new std::vector<std::function<void()>>;
    return *kept;
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The program's tray on the headless host, on a thread of its own, with an installed copy in the profile.
class SecondStartTest : public testing::Test {
protected:
    SecondStartTest() {
        env.set("LOCALAPPDATA", local.path());
        installed = platform::resolvedPath(local.write("Programs/Tolvarin/TolvarinApp.exe", "exe"));
        // The tray gets a pointer to the fixture's own object, so a test that passes the same
        // object to handOverSystem changes what the running tray sees.
        hooks.handOver = &handOver;
        // Called from the tray's thread. The count goes up after the task is stored, so whoever
        // sees 3 knows that three tasks are kept.
        hooks.startTask = [this](std::function<void()> task) {
            std::lock_guard lock(mu);
            keptTasks().push_back(std::move(task));
            ++tasksStarted;
        };
        // Tasks started by the menu go through the same counter, so the three that start() waits
        // for may come from either place.
        hooks.menu.startTask = hooks.startTask;
        hooks.menu.autostartEnabled = [] { return false; };
    }
    // The tray's thread uses app, host and hooks by reference, so it must end before any member
    // goes. It is not joinable when the test joined it already or called runTray on its own
    // thread.
    ~SecondStartTest() override {
        host.quit();
        if (runner.joinable())
            runner.join();
    }

    void start() {
        runner = std::thread([this] {
            status = runTray(*app, host, hooks);
            returned = true;
        });
        ASSERT_TRUE(test::eventually([&] { return tasksStarted == 3; }, kWait, kLook))
            << "the menu and its tasks were not started";
    }
    std::string log() const { return test::readAll(data.sub("app.log")); }

    // The order of these members matters: app needs the path of data when it is built, and is
    // destroyed before that folder, as members go in reverse order.
    test::EnvOverride env;
    test::TempDir local{"local Hélène"};
    test::TempDir data{"data"};
    std::string installed;
    std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", data.path());
    platform::TrayHost host;
    HandOver handOver;
    TrayHooks hooks;
    std::mutex mu;
    std::atomic<int> tasksStarted{0};
    std::thread runner;
    // Starts at -1, so a 0 can only come from runTray's return.
    std::atomic<int> status{-1};
    std::atomic<bool> returned{false};
};
} // namespace

TEST(AlreadyRunningText, BothLanguages) {
    EXPECT_EQ(alreadyRunningText(core::Language::French),
              "Tolvarin est déjà lancé : son icône est près de l'horloge (ou sous la flèche ^).");
    EXPECT_EQ(alreadyRunningText(core::Language::English),
              "Tolvarin is already running: its icon is near the clock (or under the ^ arrow).");
}

TEST_F(SecondStartTest, NewerInstalledBuildMakesThisCopyEndWithItsExitStep) {
    start();
    ASSERT_TRUE(headless::sendNote(host, "0.4.5\n" + installed));
    ASSERT_TRUE(test::eventually([&] { return returned.load(); }, kWait, kLook));
    runner.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(countOf(log(), " arrêt\n"), 1) << log();
    EXPECT_TRUE(headless::balloons(host).empty());
    // The exit step tells a sync's long waits to end.
    EXPECT_TRUE(base::quitRequested());
    base::clearQuitRequest();
}

TEST_F(SecondStartTest, AnyOtherStartGetsTheBalloonInThePlayersLanguage) {
    start();
    for (const std::string& note :
         {"0.4.4\n" + installed, "0.4.3\n" + installed, "0.4.5\n" + local.sub("Downloads/TolvarinApp.exe"),
          std::string("0.4.5\n")}) {
        app->language = note == "0.4.5\n" ? core::Language::French : core::Language::English;
        EXPECT_TRUE(headless::sendNote(host, note)) << note;
    }
    const std::string title(kBalloonTitle);
    EXPECT_EQ(headless::balloons(host), (Balloons{{title, alreadyRunningText(core::Language::English)},
                                                  {title, alreadyRunningText(core::Language::English)},
                                                  {title, alreadyRunningText(core::Language::English)},
                                                  {title, alreadyRunningText(core::Language::French)}}));
    // What is no note shows nothing.
    EXPECT_TRUE(headless::sendNote(host, "TolvarinApp.exe"));
    EXPECT_EQ(headless::balloons(host).size(), 4u);
    EXPECT_FALSE(returned);
    EXPECT_EQ(countOf(log(), " arrêt\n"), 0) << log();
}

TEST_F(SecondStartTest, HourlyHandOverSilencesNotesUntilItsStartFails) {
    start();
    // Captured by reference, so changing it later decides the result of the next start through the
    // same wrapped system.
    bool startSucceeds = true;
    std::vector<std::string> startedExes;
    selfinstall::SelfSystem real;
    real.start = [&](const std::string& exe) {
        startedExes.push_back(exe);
        // The started copy announces itself while this one still holds the lock: a newer build at the
        // installed path, which would otherwise make this copy run its exit step.
        EXPECT_TRUE(headless::sendNote(host, "0.4.5\n" + installed));
        return startSucceeds ? Status{} : Status(Error{"démarrage refusé"});
    };
    // The wrapper marks the hand-over before it calls real.start, which is why the note sent from
    // inside that call is already silenced.
    const selfinstall::SelfSystem system = handOverSystem(real, handOver);

    startSucceeds = false;
    EXPECT_FALSE(system.start(installed).ok());
    EXPECT_FALSE(handOver.underway()) << "a failed start gives the copy back its answers";
    EXPECT_TRUE(headless::sendNote(host, "0.4.4\n" + installed));
    // This one balloon answers the 0.4.4 note. The 0.4.5 note sent during the failed start left
    // none and did not end the copy.
    EXPECT_EQ(headless::balloons(host).size(), 1u);

    startSucceeds = true;
    EXPECT_TRUE(system.start(installed).ok());
    // A successful start leaves the mark set after the call returns, so later notes stay
    // unanswered as well.
    EXPECT_TRUE(handOver.underway());
    EXPECT_TRUE(headless::sendNote(host, "0.4.4\n" + installed));
    EXPECT_EQ(headless::balloons(host).size(), 1u) << "no balloon while handing over";

    EXPECT_EQ(startedExes, (std::vector<std::string>{installed, installed}));
    EXPECT_FALSE(returned) << "the exit step never runs during a hand-over";
    EXPECT_EQ(countOf(log(), " arrêt\n"), 0) << log();
}

// The start-up check runs on the schedule, with the icon already shown; a newer build found then is handed
// over as the hourly check does: the icon goes, the process ends without a sync or its exit step.
TEST_F(SecondStartTest, StartUpdateCheckRunsWithTheIconShownAndHandsOver) {
    bool iconAtCheck = false;
    std::optional<bool> iconAtExit;
    int exitStatus = -1;
    int syncs = 0;
    hooks.selfUpdate = [&](core::App&) {
        iconAtCheck = headless::iconShown(host);
        return true;
    };
    hooks.loop.exitProcess = [&](int s) {
        iconAtExit = headless::iconShown(host);
        exitStatus = s;
    };
    hooks.loop.sync = [&](core::App&, tasks::SyncKind) { ++syncs; };
    test::FakeClock clock;
    clock.close(); // a schedule that went on would end after its first sync
    hooks.loop.clock = &clock;
    std::size_t first = 0;
    {
        std::lock_guard lock(mu);
        first = keptTasks().size();
    }
    start();
    std::function<void()> schedule;
    {
        std::lock_guard lock(mu);
        schedule = keptTasks()[first]; // the schedule, started first
    }
    schedule();
    EXPECT_TRUE(iconAtCheck);
    ASSERT_TRUE(iconAtExit.has_value()) << "the found build did not end the process";
    EXPECT_FALSE(*iconAtExit) << "the icon is removed before the process ends";
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(countOf(log(), " arrêt\n"), 0) << log();
}

TEST_F(SecondStartTest, WithoutAWindowTheReasonIsLoggedAndTheScheduleStillSyncs) {
    headless::Shell shell;
    shell.makeWindow = [] { return Status(Error{"fenêtre de l'icône : refusée"}); };
    headless::useShell(host, shell);
    test::FakeClock clock;
    clock.close(); // the schedule and the watcher end after their first steps
    std::vector<bool> syncs;
    hooks.loop.clock = hooks.watch.clock = &clock;
    hooks.loop.sync = hooks.watch.sync = [&](core::App&, tasks::SyncKind kind) {
        syncs.push_back(kind == tasks::SyncKind::Full);
    };
    hooks.watch.gameRunning = [] { return false; };
    bool waited = false;
    hooks.waitWithoutTray = [&] { waited = true; };
    std::vector<std::function<void()>> started;
    hooks.startTask = [&](std::function<void()> task) { started.push_back(std::move(task)); };

    EXPECT_EQ(runTray(*app, host, hooks), 0);
    EXPECT_TRUE(waited);
    EXPECT_EQ(countOf(log(), " icône de notification impossible, synchronisation sans menu : fenêtre de "
                             "l'icône : refusée\n"),
              1)
        << log();
    EXPECT_EQ(countOf(log(), " arrêt\n"), 0) << log();
    EXPECT_TRUE(host.items().empty()) << "no menu";
    ASSERT_EQ(started.size(), 2u) << "the schedule and the game watcher";
    for (const std::function<void()>& task : started)
        task();
    EXPECT_EQ(syncs, std::vector<bool>{true}) << "the schedule's first full sync";
}

} // namespace tolvarin::tray
