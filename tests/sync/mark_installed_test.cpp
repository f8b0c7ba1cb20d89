/*
 * Checks the small Lua file by which the app tells the addon in each game client that it is
 * installed and whether it is running. The tests cover the exact text, when a file is rewritten or
 * left alone, writes from several threads, and the rule that a stop outlasts later running marks
 * of the same App. They work on a temporary game tree with a fixed wall clock, and read the
 * results back from the files and the app's log.
 */
#include "base/timestamp.h"
#include "core/app.h"
#include "platform/env/wall_clock.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "support/fake_clock.h"
#include "support/guide_client.h"
#include "sync/mark_installed.h"

#include <gtest/gtest.h>
#include <optional>

#include <thread>

namespace tolvarin::sync {

using namespace std::chrono_literals;

namespace {
// Members are destroyed in reverse order, so the app goes first, while the clock it points to and
// the folders it uses still exist.
class PresenceTest : public ::testing::Test {
protected:
    PresenceTest() {
        app->editState([&](core::State& s) { s.WowDir = game.root; });
        app->wallClock = &wall;
    }
    std::string log() const { return test::readAll(data.sub("app.log")); }
    static std::string presencePath(const wow::Client& c) {
        return platform::joinPath(c.Addon, "Data", "App.lua");
    }
    static std::int64_t modified(const std::string& path) {
        auto info = platform::fileInfo(path);
        // A missing file gives -1, which differs from the time of a file written later, so
        // creating one counts as a rewrite.
        return info.ok() ? info->modifiedUnixNanos : -1;
    }

    test::GameTree game;
    test::TempDir data{"app"};
    // Just after midnight in the player's zone, still the day before in UTC: the date is the local one.
    test::FakeWallClock wall{*base::parseRfc3339("2026-01-03T00:30:00+01:00")};
    std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", data.path());
};
} // namespace

TEST(PresenceContent, ThreeLinesEndedByLineFeeds) {
    EXPECT_EQ(presenceContent("0.4.4", "2026-01-02", true, 1767312000),
              "-- Écrit par l'app Tolvarin : ne pas modifier.\n"
              "local _, ns = ...\n"
              "ns.app = { version = \"0.4.4\", seen = \"2026-01-02\", running = true, ts = 1767312000 }\n");
    const std::string stopped = presenceContent("0.4.4", "2026-01-02", false, 0);
    EXPECT_EQ(stopped.substr(stopped.find("ns.app")),
              "ns.app = { version = \"0.4.4\", seen = \"2026-01-02\", running = false, ts = 0 }\n");
}

TEST_F(PresenceTest, WritesEveryClientAndLogsAMissingDataFolder) {
    const wow::Client withData = test::addGuideClient(game, "_classic_");
    // This client has no data folder, so its write must fail without stopping the write for the
    // other one.
    const wow::Client withoutData = test::addGuideClient(game, "_classic_era_", false);
    markInstalled(*app, Presence::Running);

    // 00:30 at +01:00 is 23:30 UTC on 2 January, which is 1767396600, while the date shown is the
    // local 3 January.
    EXPECT_EQ(test::readAll(presencePath(withData)),
              "-- Écrit par l'app Tolvarin : ne pas modifier.\n"
              "local _, ns = ...\n"
              "ns.app = { version = \"0.4.4\", seen = \"2026-01-03\", running = true, ts = 1767396600 }\n");

    EXPECT_FALSE(test::exists(presencePath(withoutData)));
    // The log line must name the path; the system's error text after it is left open, as it
    // varies.
    EXPECT_NE(log().find("écriture impossible : " + presencePath(withoutData) + " : "), std::string::npos)
        << log();
}

TEST_F(PresenceTest, SameContentIsLeftAloneOtherContentIsRewritten) {
    const wow::Client client = test::addGuideClient(game, "_classic_");
    const std::string path = presencePath(client);
    const std::string content = presenceContent("0.4.4", "2026-01-02", true, 100);
    std::string crlf = content;
    // The search goes on behind the two characters just put in; from the same place it would find
    // the same line feed again without end.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");

    struct Case {
        const char* name;
        std::optional<std::string> existing;
        bool rewritten;
    };
    // Any difference in bytes must cause a rewrite: line ends, one second in the time, or a tail
    // after content that otherwise matches.
    const Case cases[] = {
        {"same bytes", content, false},
        {"carriage-return line ends", crlf, true},
        {"older time", presenceContent("0.4.4", "2026-01-02", true, 99), true},
        {"content followed by more", content + "-- more\n", true},
        {"no file", std::nullopt, true},
    };
    for (const Case& c : cases) {
        if (c.existing) {
            (void)platform::writeFile(path, *c.existing);
            // An age of one hour makes a rewrite visible in the modification time, even where the
            // file system's time stamps are coarse.
            test::setAge(path, 1h);
        } else {
            fs::remove(platform::u8path(path));
        }
        const std::int64_t before = modified(path);
        writePresence(*app, content);
        EXPECT_EQ(test::readAll(path), content) << c.name;
        EXPECT_EQ(modified(path) != before, c.rewritten) << c.name;
    }
    // Neither leaving a file alone nor rewriting it leaves a trace in the log.
    EXPECT_EQ(log(), "");
}

TEST_F(PresenceTest, ConcurrentCallsNeverMixTheirWrites) {
    // The exit-time write runs outside the sync's mutex; the file must always hold one whole content.
    const wow::Client client = test::addGuideClient(game, "_classic_");
    // The padding makes one content far longer than the other, so a short write over a long one
    // would leave a tail that matches neither.
    const std::string running = presenceContent("0.4.4", "2026-01-02", true, 1) + std::string(200000, ' ');
    const std::string stopped = presenceContent("0.4.4", "2026-01-02", false, 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Even and odd threads are always one step apart, so both contents compete in each
            // round. In the last one (i = 24) threads 0 and 2 write the stopped content, 1 and 3
            // the running one, and either may win.
            for (int i = 0; i < 25; ++i)
                writePresence(*app, (t + i) % 2 ? running : stopped);
        });
    for (auto& t : threads)
        t.join();
    const std::string last = test::readAll(presencePath(client));
    EXPECT_TRUE(last == running || last == stopped);
}

TEST_F(PresenceTest, NoClientNoWrite) {
    // Without a client there is nothing to write, and that is not an error to log.
    markInstalled(*app, Presence::Stopped);
    EXPECT_EQ(log(), "");
}

TEST_F(PresenceTest, StoppedIsFinalForLaterRunningWrites) {
    const wow::Client client = test::addGuideClient(game, "_classic_");
    markInstalled(*app, Presence::Running);
    EXPECT_NE(test::readAll(presencePath(client)).find("running = true"), std::string::npos);
    markInstalled(*app, Presence::Stopped);
    // A sync that was still running when the program stopped.
    markInstalled(*app, Presence::Running);
    EXPECT_NE(test::readAll(presencePath(client)).find("running = false"), std::string::npos);
    // Another App of the same process is not bound by it.
    auto other = core::newAppInDir("http://127.0.0.1:9", data.path());
    // It shares the game and data folders with the first App, so what makes a stop final must
    // belong to the App object and not to those folders or the process.
    other->editState([&](core::State& s) { s.WowDir = game.root; });
    markInstalled(*other, Presence::Running);
    EXPECT_NE(test::readAll(presencePath(client)).find("running = true"), std::string::npos);
}
} // namespace tolvarin::sync
