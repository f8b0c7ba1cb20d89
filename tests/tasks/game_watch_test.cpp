#include "tasks/game_watch.h"

#include "core/app.h"
#include "support/fake_clock.h"
#include "support/journal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::tasks {

using std::chrono::seconds;

namespace {
// A watcher on a fake clock whose game runs as `running` says (by seconds since the start).
struct WatchRun {
    test::TempDir dir{"watch"};
    std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", dir.path());
    test::FakeClock clock;
    test::Journal journal;
    std::vector<long long> polls;

    // The second comes first in an entry, so a sync at 52 s reads "52 sync full".
    void note(const std::string& what) { journal.add(clock.seconds(), what); }

    void run(std::function<bool(long long)> running, seconds syncTakes, long long untilSeconds) {
        // Log lines are recorded without their date and time prefix ("YYYY/MM/DD HH:MM:SS ").
        app->log = std::make_unique<core::Logger>(
            [this](std::string_view line) { note("log " + std::string(line.substr(20, line.size() - 21))); });
        // Declared before task, because the task's lambda holds hooks by reference and locals are
        // destroyed in reverse order.
        WatchHooks hooks;
        hooks.clock = &clock;
        hooks.gameRunning = [this, running] {
            polls.push_back(clock.seconds());
            return running(clock.seconds());
        };
        // The fake sync takes its time on the fake clock, so a five-minute sync delays the loop
        // without slowing the test.
        hooks.sync = [this, syncTakes](core::App&, SyncKind kind) {
            note(kind == SyncKind::Full ? "sync full" : "sync light");
            clock.sleepFor(syncTakes);
        };
        test::ClockThread task(clock, [&] {
            watchGame(
                *app, [this] { note("refresh"); }, hooks);
        });
        clock.runUntilSeconds(untilSeconds);
    }
};

TEST(WatchGame, PollsEveryTwentySeconds) {
    WatchRun w;
    w.run([](long long) { return false; }, seconds(0), 100);
    // The end second is included: a tick due at exactly 100 s still runs.
    EXPECT_EQ(w.polls, (std::vector<long long>{0, 20, 40, 60, 80, 100}));
    EXPECT_TRUE(w.journal.entries().empty());
}

// The 12 seconds count from the tick that saw the game closed, not from the closing itself. A game
// closed at 65 s is seen at the 80 s tick, so its sync comes at 92 s.
TEST(WatchGame, SyncTwelveSecondsAfterTheGameIsSeenClosed) {
    struct Case {
        const char* name;
        std::function<bool(long long)> running;
        std::vector<std::string> want;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"running at the start, closed at 30 s: seen at the 40 s tick",
         [](long long t) { return t < 30; },
         {"40 log jeu fermé : synchronisation", "52 sync full", "52 refresh"}},
        {"started at 25 s, closed at 65 s",
         [](long long t) { return t >= 25 && t < 65; },
         {"80 log jeu fermé : synchronisation", "92 sync full", "92 refresh"}},
        {"started and closed between two ticks", [](long long t) { return t >= 45 && t < 55; }, none},
        {"never running", [](long long) { return false; }, none},
        {"always running", [](long long) { return true; }, none},
        // A process list that cannot be taken reads as "not running"; the next good one restores it.
        {"one failed snapshot while the game runs",
         [](long long t) { return t != 60; },
         {"60 log jeu fermé : synchronisation", "72 sync full", "72 refresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRun w;
        // 300 s leaves many ticks after the sync, so a second sync for the same closing would show
        // up as extra entries.
        w.run(c.running, seconds(0), 300);
        EXPECT_EQ(w.journal.entries(), c.want);
    }
}

// A sync of five minutes covers many ticks: one poll right after it, then the rhythm of the start again.
TEST(WatchGame, TicksDuringALongSyncGiveOnePoll) {
    WatchRun w;
    w.run([](long long t) { return t < 30; }, seconds(300), 400);
    // The sync starts at 40 + 12 = 52 s and ends at 352 s. The missed ticks collapse into the poll
    // at 352, and the next one falls on 360, a multiple of 20, not on 372.
    EXPECT_EQ(w.polls, (std::vector<long long>{0, 20, 40, 352, 360, 380, 400}));
    const std::vector<std::string> want = {"40 log jeu fermé : synchronisation", "52 sync full",
                                           "352 refresh"};
    EXPECT_EQ(w.journal.entries(), want);
}

// Each name also counts as its ARM64 client's, "-arm64" before ".exe", whatever the letter case.
TEST(GameRunning, NamesComparedLowerCase) {
    struct Case {
        const char* name;
        bool game;
    };
    const Case cases[] = {
        {"wow.exe", true},
        {"WoW.exe", true},
        {"WOWCLASSIC.EXE", true},
        {"wowb.exe", true},
        {"WowT.exe", true},
        {"wowclassicb.exe", true},
        {"WoWClassicT.exe", true},
        {"wow64.exe", false},
        {"wow.exe.bak", false},
        {" wow.exe", false},
        {"wow", false},
        {"", false},
        {"Wow-64.exe", false},
        {"wowclassicx.exe", false},
        {"Wow-ARM64.exe", true},
        {"wow-arm64.exe", true},
        {"WOW-ARM64.EXE", true},
        {"wowb-arm64.exe", true},
        {"WowT-Arm64.exe", true},
        {"WowClassic-ARM64.exe", true},
        {"wowclassicb-arm64.exe", true},
        {"wowclassict-arm64.exe", true},
        {"wow-arm64", false},
        {"wow-arm64.exe.bak", false},
        {"wowarm64.exe", false},
        {"wow_arm64.exe", false},
        {"wow-arm.exe", false},
        {"wow-x64.exe", false},
        {"wow-arm64-arm64.exe", false},
        {"wow64-arm64.exe", false},
        {"-arm64.exe", false},
        {"wow-arm64 .exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isGameExe(c.name), c.game) << c.name;
}

// Only the games of this process's own session count: on a PC shared by several users, each user's copy of
// the program watches that user's game.
TEST(GameRunning, OnlyTheOwnSessionsGamesCount) {
    using List = std::vector<platform::RunningProcess>;
    using Session = std::optional<std::uint32_t>;
    struct Case {
        const char* name;
        Result<List> processes;
        Session own;
        bool game;
    };
    const Case cases[] = {
        {"no list", Error{"liste des processus : accès refusé"}, 2, false},
        {"empty list", List{}, 2, false},
        {"no game", List{{"explorer.exe", 2}, {"wow64.exe", 2}}, 2, false},
        {"own session's game", List{{"explorer.exe", 2}, {"Wow.exe", 2}}, 2, true},
        {"another session's game only", List{{"explorer.exe", 2}, {"Wow.exe", 3}}, 2, false},
        {"services' session 0 is another session", List{{"WowClassic.exe", 0}}, 2, false},
        {"both sessions' games", List{{"Wow.exe", 3}, {"WOW.EXE", 2}}, 2, true},
        {"a game whose session is unknown", List{{"Wow.exe", std::nullopt}}, 2, false},
        {"own session unknown: a game of unknown session counts",
         List{{"Wow.exe", 3}, {"wow.exe", std::nullopt}}, std::nullopt, true},
        {"own session unknown: a known session's game does not", List{{"Wow.exe", 3}}, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anyGameProcess(c.processes, c.own), c.game) << c.name;
}

// The other user's game closing starts no sync here; this user's game closing does.
TEST(WatchGame, AnotherSessionsGameClosingStartsNoSync) {
    WatchRun w;
    auto listAt = [](long long t) {
        std::vector<platform::RunningProcess> list{{"explorer.exe", 1}};
        if (t < 30)
            list.push_back({"Wow.exe", 2}); // the other user's game, closed at 30 s
        if (t >= 50 && t < 90)
            list.push_back({"Wow.exe", 1}); // this user's, from 50 s to 90 s
        return list;
    };
    w.run([&](long long t) { return anyGameProcess(listAt(t), 1); }, seconds(0), 150);
    const std::vector<std::string> want = {"100 log jeu fermé : synchronisation", "112 sync full",
                                           "112 refresh"};
    EXPECT_EQ(w.journal.entries(), want);
}
} // namespace

} // namespace tolvarin::tasks
