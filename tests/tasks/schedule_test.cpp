#include "tasks/schedule.h"

#include "core/app.h"
#include "support/fake_clock.h"
#include "support/journal.h"
#include "support/temp_dir.h"
#include "tasks/game_watch.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

namespace tolvarin::tasks {

using std::chrono::seconds;

namespace {
// One application on a fake clock, with syncs and steps that record what they do as "<seconds> <what>".
struct Harness {
    test::TempDir dir{"schedule"};
    std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", dir.path());
    test::FakeClock clock;
    test::Journal journal;
    seconds fullTakes{0};
    // How long a light sync takes, by its start time in seconds; no time when not listed.
    std::map<long long, seconds> lightTakesAt;
    // The self-update check finds a newer build from this time on (seconds); never when negative.
    long long updateFromSeconds = -1;
    // How long the check takes (the service slow to answer).
    seconds updateTakes{0};

    void note(const std::string& what) { journal.add(clock.seconds(), what); }

    // A sync that holds the application mutex for its whole run, as the real one does, while fake time
    // passes. A sync that takes time also records its end.
    void fakeSync(const std::string& who, bool full) {
        if (!test::lockMutex(clock, app->mu))
            return;
        const std::string kind = who + (full ? " full" : " light");
        note(kind);
        const auto listed = lightTakesAt.find(clock.seconds());
        const seconds takes = full ? fullTakes : listed == lightTakesAt.end() ? seconds{0} : listed->second;
        if (takes.count() > 0 && clock.sleepFor(takes))
            note(kind + " done");
        app->mu.unlock();
        clock.notifyAll();
    }

    LoopHooks hooks() {
        LoopHooks h;
        h.clock = &clock;
        h.sync = [this](core::App&, SyncKind kind) { fakeSync("loop", kind == SyncKind::Full); };
        h.selfUpdate = [this](core::App& a) {
            // Runs after the sync has let go of the application mutex.
            const bool free = a.mu.try_lock();
            if (free)
                a.mu.unlock();
            note(std::string("loop selfUpdate") + (free ? "" : " under mu"));
            if (updateTakes.count() > 0 && clock.sleepFor(updateTakes))
                note("loop selfUpdate done");
            return updateFromSeconds >= 0 && clock.seconds() >= updateFromSeconds;
        };
        h.exitProcess = [this](int status) { note("loop exit " + std::to_string(status)); };
        return h;
    }

    std::function<void()> refresh(const std::string& who) {
        return [this, who] { note(who + " refresh"); };
    }

    // Runs the schedule until the fake time `untilSeconds`, then stops it.
    void runLoop(long long untilSeconds, const LoopHooks& h) {
        test::ClockThread task(clock, [&] { loop(*app, refresh("loop"), h); });
        clock.runUntilSeconds(untilSeconds);
    }
    void runLoop(long long untilSeconds) { runLoop(untilSeconds, hooks()); }
};

std::string at(long long t, const std::string& what) {
    return std::to_string(t) + " " + what;
}

TEST(Schedule, WelcomeAroundTheFirstSyncThenTimers) {
    Harness h;
    h.app->editState([](core::State& s) { s.WelcomePending = true; });
    h.fullTakes = seconds(90);

    // The report task is not a participant of the fake clock: it reports through shared objects that
    // outlive the test.
    struct Seen {
        bool pendingInMemory = true;
        bool pendingOnDisk = true;
    };
    auto seen = std::make_shared<Seen>();
    auto started = std::make_shared<std::promise<void>>();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();

    LoopHooks hooks = h.hooks();
    hooks.welcomeStart = [&h] { h.note("loop welcomeStart"); };
    hooks.welcomeDone = [seen, started, released, stateFile = h.dir.sub("state.json")](core::App& a) {
        seen->pendingInMemory = a.readState().WelcomePending;
        seen->pendingOnDisk = core::decodeState(test::readAll(stateFile)).WelcomePending;
        started->set_value();
        released.wait(); // the report box stays open; the schedule goes on without it
    };
    auto refreshWithFlag = [&h] {
        h.note(std::string("loop refresh pending=") + (h.app->readState().WelcomePending ? "1" : "0"));
    };
    {
        test::ClockThread task(h.clock, [&] { loop(*h.app, refreshWithFlag, hooks); });
        h.clock.runUntilSeconds(90 + 300);
        ASSERT_EQ(started->get_future().wait_for(seconds(60)), std::future_status::ready);
    }
    release->set_value();

    const std::vector<std::string> want = {
        "0 loop selfUpdate",
        "0 loop welcomeStart",
        "0 loop full",
        "90 loop full done",
        "90 loop refresh pending=1",
        "390 loop light", // the timers start after the welcome steps
        "390 loop refresh pending=0",
    };
    EXPECT_EQ(h.journal.entries(), want);
    EXPECT_FALSE(seen->pendingInMemory);
    EXPECT_FALSE(seen->pendingOnDisk) << "cleared and saved before the report starts";
}

TEST(Schedule, NoWelcomeWithoutThePendingFlag) {
    Harness h;
    h.fullTakes = seconds(90);
    LoopHooks hooks = h.hooks();
    hooks.welcomeStart = [&h] { h.note("loop welcomeStart"); };
    hooks.welcomeDone = [&h](core::App&) { h.note("loop welcomeDone"); };
    h.runLoop(90 + 300, hooks);

    const std::vector<std::string> want = {"0 loop selfUpdate", "0 loop full",    "90 loop full done",
                                           "90 loop refresh",   "390 loop light", "390 loop refresh"};
    EXPECT_EQ(h.journal.entries(), want);
    EXPECT_FALSE(test::exists(h.dir.sub("state.json"))) << "nothing to save";
}

// Light syncs every 5 minutes counted from the end of the first sync; at every whole hour a light and a
// full sync back to back, then the self-update check and the refresh.
TEST(Schedule, TwoHoursOfRhythm) {
    Harness h;
    h.fullTakes = seconds(90);
    const long long start = 90; // the first full sync ends here
    for (long long t = start + 300; t <= start + 7200; t += 300)
        h.lightTakesAt[t] = seconds(20);
    h.runLoop(start + 7200 + 299);

    std::vector<std::string> want = {"0 loop selfUpdate", "0 loop full", "90 loop full done",
                                     "90 loop refresh"};
    for (int k = 1; k <= 24; ++k) {
        const long long t = start + 300LL * k;
        want.insert(want.end(),
                    {at(t, "loop light"), at(t + 20, "loop light done"), at(t + 20, "loop refresh")});
        if (k % 12 == 0)
            want.insert(want.end(), {at(t + 20, "loop full"), at(t + 110, "loop full done"),
                                     at(t + 110, "loop selfUpdate"), at(t + 110, "loop refresh")});
    }
    EXPECT_EQ(h.journal.entries(), want);
}

// A sync that runs past several ticks: the task runs one late sync for them as soon as it is free, then
// keeps its own rhythm.
TEST(Schedule, TickDuringBusySpellKeptOnce) {
    struct Case {
        const char* name;
        long long longSyncAt, takes, until;
        std::vector<std::string> want; // from the long sync on
    };
    const Case cases[] = {
        {"light ticks at 600, 900 and 1200 give one sync at 1320",
         300,
         1020,
         1500,
         {"300 loop light", "1320 loop light done", "1320 loop refresh", "1320 loop light",
          "1320 loop refresh", "1500 loop light", "1500 loop refresh"}},
        {"the hourly tick during a light sync is kept as well",
         3300,
         500,
         3900,
         {"3300 loop light", "3800 loop light done", "3800 loop refresh", "3800 loop light",
          "3800 loop refresh", "3800 loop full", "3800 loop selfUpdate", "3800 loop refresh",
          "3900 loop light", "3900 loop refresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.lightTakesAt[c.longSyncAt] = seconds(c.takes);
        h.runLoop(c.until);
        EXPECT_EQ(h.journal.entriesFrom(c.longSyncAt), c.want);
    }
}

TEST(Schedule, SelfUpdateEndsTheProcessWithoutRefresh) {
    Harness h;
    h.updateFromSeconds = 3000; // published during the first hour
    h.runLoop(3 * 3600);

    const std::vector<std::string> want = {"3600 loop light", "3600 loop refresh", "3600 loop full",
                                           "3600 loop selfUpdate", "3600 loop exit 0"};
    EXPECT_EQ(h.journal.entriesFrom(3600), want) << "nothing after the exit";
}

// The first check comes before the welcome and the first sync: a build replaced at once greets nobody and
// syncs nothing (the new copy does both, the pending flag still set); a service slow to answer delays them,
// not the tray, which is up before the schedule starts.
TEST(Schedule, StartCheckBeforeTheWelcomeAndTheFirstSync) {
    struct Case {
        const char* name;
        long long updateFrom;
        seconds takes;
        std::vector<std::string> want;
        bool pendingAfter;
    };
    const Case cases[] = {
        {"a newer build at start", 0, seconds(0), {"0 loop selfUpdate", "0 loop exit 0"}, true},
        {"a newer build after a slow answer",
         0,
         seconds(40),
         {"0 loop selfUpdate", "40 loop selfUpdate done", "40 loop exit 0"},
         true},
        {"nothing newer after a slow answer",
         -1,
         seconds(40),
         {"0 loop selfUpdate", "40 loop selfUpdate done", "40 loop welcomeStart", "40 loop full",
          "40 loop refresh"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.app->editState([](core::State& s) { s.WelcomePending = true; });
        h.updateFromSeconds = c.updateFrom;
        h.updateTakes = c.takes;
        LoopHooks hooks = h.hooks();
        hooks.welcomeStart = [&h] { h.note("loop welcomeStart"); };
        h.runLoop(100, hooks);
        EXPECT_EQ(h.journal.entries(), c.want);
        EXPECT_EQ(h.app->readState().WelcomePending, c.pendingAfter);
    }
}

// The game watcher asks for a sync while the schedule's first full sync runs: it waits for the application
// mutex and then runs a whole full sync of its own.
TEST(Schedule, SyncRequestedDuringAnotherWaitsAndRunsInFull) {
    Harness h;
    h.fullTakes = seconds(120);
    WatchHooks watch;
    watch.clock = &h.clock;
    watch.gameRunning = [&h] { return h.clock.seconds() < 30; };
    watch.sync = [&h](core::App&, SyncKind kind) {
        h.note("watch request");
        h.fakeSync("watch", kind == SyncKind::Full);
    };
    {
        test::ClockThread schedule(h.clock, [&] { loop(*h.app, h.refresh("loop"), h.hooks()); });
        test::ClockThread watcher(h.clock, [&] { watchGame(*h.app, h.refresh("watch"), watch); });
        h.clock.runUntilSeconds(500);
    }
    const std::vector<std::string> schedule = {"0 loop selfUpdate", "0 loop full",    "120 loop full done",
                                               "120 loop refresh",  "420 loop light", "420 loop refresh"};
    const std::vector<std::string> watcher = {"52 watch request", "120 watch full", "240 watch full done",
                                              "240 watch refresh"};
    EXPECT_EQ(h.journal.entriesOf("loop"), schedule);
    EXPECT_EQ(h.journal.entriesOf("watch"), watcher);
}
} // namespace

} // namespace tolvarin::tasks
