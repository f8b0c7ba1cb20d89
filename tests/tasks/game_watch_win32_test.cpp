// gameRunning against real processes: copies of the WoW.exe test program started under chosen names, listed
// in this process's own session.
#include "core/app.h"
#include "platform/os/paths.h"
#include "platform/processes/processes.h"
#include "support/eventually.h"
#include "support/fake_clock.h"
#include "support/journal.h"
#include "support/temp_dir.h"
#include "tasks/game_watch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvarin::tasks {

namespace {
// The path is built from the running test's own location, so the working directory does not
// matter. GetModuleFileNameW returns the length without the terminator, which is why the string is
// built from n characters.
fs::path fixtureProgram() {
    wchar_t self[4096];
    const DWORD n = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    return fs::path(std::wstring(self, n)).parent_path() / L"fixtures" / L"WoW.exe";
}

// A running copy of the fixture program; ended and waited for when it goes out of scope.
class Started {
public:
    explicit Started(const fs::path& exe) {
        // CreateProcessW may write into its command line, so it gets a mutable string. The quotes
        // keep a path with spaces in one piece.
        std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        ok_ = CreateProcessW(exe.wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                             CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi_) != 0;
    }
    ~Started() { end(); }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool ok() const { return ok_; }
    // May be called more than once: ok_ is cleared at the end, so the destructor does nothing
    // after an explicit end().
    void end() {
        if (!ok_)
            return;
        TerminateProcess(pi_.hProcess, 0);
        // TerminateProcess only asks for the end. Without this wait, a check made right after
        // end() could still find the process listed.
        WaitForSingleObject(pi_.hProcess, 30000);
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
        ok_ = false;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool ok_ = false;
};

// How long a real process may take to show up: the only waiting in real time of these tests.
constexpr auto kWait = std::chrono::seconds(20);
constexpr auto kLook = std::chrono::milliseconds(20);

bool listed(const std::string& name) {
    const auto processes = platform::runningProcesses();
    return processes.ok() && std::any_of(processes->begin(), processes->end(),
                                         [&](const platform::RunningProcess& p) { return p.name == name; });
}

// The session a started process is listed with: the session manager's list gives every process its own.
std::optional<std::uint32_t> sessionOf(const std::string& name) {
    const auto processes = platform::runningProcesses();
    if (processes.ok())
        for (const platform::RunningProcess& p : processes.value())
            if (p.name == name)
                return p.session;
    return std::nullopt;
}
} // namespace

TEST(GameRunningLive, SeesWoWExeUntilItEndsAndNotWow64) {
    test::TempDir dir("live");
    const fs::path game = platform::u8path(dir.path()) / L"WoW.exe";
    const fs::path notGame = platform::u8path(dir.path()) / L"wow64.exe";
    ASSERT_TRUE(fs::exists(fixtureProgram())) << fixtureProgram();
    fs::copy_file(fixtureProgram(), game);
    fs::copy_file(fixtureProgram(), notGame);
    ASSERT_FALSE(gameRunning()) << "no game runs before the test starts one";

    Started wow(game);
    ASSERT_TRUE(wow.ok());
    EXPECT_TRUE(test::eventually(gameRunning, kWait, kLook));
    ASSERT_TRUE(platform::currentSession().has_value());
    EXPECT_EQ(sessionOf("WoW.exe"), platform::currentSession()) << "a started program runs in our session";
    wow.end();
    EXPECT_FALSE(gameRunning()) << "an ended process is not listed";

    Started wow64(notGame);
    ASSERT_TRUE(wow64.ok());
    ASSERT_TRUE(test::eventually([] { return listed("wow64.exe"); }, kWait, kLook));
    EXPECT_FALSE(gameRunning());
}

// The ARM64 client (Wow-ARM64.exe on Windows on ARM) is watched like the others: the watcher, on a fake clock
// but with the real process list, notices its close at the next poll and runs the sync after the settle time.
TEST(GameRunningLive, TheArm64ClientClosingStartsTheSync) {
    test::TempDir dir("arm64");
    const fs::path game = platform::u8path(dir.path()) / L"Wow-ARM64.exe";
    ASSERT_TRUE(fs::exists(fixtureProgram())) << fixtureProgram();
    fs::copy_file(fixtureProgram(), game);
    ASSERT_FALSE(gameRunning()) << "no game runs before the test starts one";
    Started wow(game);
    ASSERT_TRUE(wow.ok());
    ASSERT_TRUE(test::eventually(gameRunning, kWait, kLook));

    const std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", dir.sub("app"));
    test::FakeClock clock;
    test::Journal journal;
    // Log lines are recorded without their date and time prefix ("YYYY/MM/DD HH:MM:SS ").
    app->log = std::make_unique<core::Logger>([&](std::string_view line) {
        journal.add(clock.seconds(), "log " + std::string(line.substr(20, line.size() - 21)));
    });
    WatchHooks hooks; // the real gameRunning
    hooks.clock = &clock;
    hooks.sync = [&](core::App&, SyncKind kind) {
        journal.add(clock.seconds(), kind == SyncKind::Full ? "sync full" : "sync light");
    };
    {
        test::ClockThread task(clock, [&] {
            watchGame(
                *app, [&] { journal.add(clock.seconds(), "refresh"); }, hooks);
        });
        clock.runUntilSeconds(0); // the watcher has seen the game running
        wow.end();
        clock.runUntilSeconds(60);
    }
    const std::vector<std::string> want = {"20 log jeu fermé : synchronisation", "32 sync full",
                                           "32 refresh"};
    EXPECT_EQ(journal.entries(), want);
}

} // namespace tolvarin::tasks
