/*
 * Runs syncOnce against a local HTTP service and a game folder built for the test, then judges it
 * by what it leaves behind: the requests in order of arrival, the files in the client's addon
 * folder and the text of app.log. The fixture points the app at the game folder, gives the client
 * something to upload and publishes a manifest with one data file. Most tests then set up one
 * disturbance, such as a refused request, an addon moved aside, or a lock held elsewhere, and run
 * a full or light sync. The log is read from disk, so its French wording is part of what is
 * checked.
 */
#include "core/app.h"
#include "core/sha.h"
#include "platform/files/lock_file.h"
#include "platform/os/paths.h"
#include "support/fake_clock.h"
#include "support/guide_client.h"
#include "support/local_service.h"
#include "support/zip_builder.h"
#include "tasks/sync_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tolvarin::tasks {

using namespace std::chrono_literals;

namespace {
const std::string kSaved = "TolvarinDB = { [\"shareData\"] = true }\n";
// Both the published Live.lua and the digest in the manifest come from this text, so it can be
// changed without the two disagreeing.
const std::string kRoutes = "return { 1 }\n";

class SyncOnceTest : public ::testing::Test {
protected:
    SyncOnceTest() {
        app->editState([&](core::State& s) { s.WowDir = game.root; });
        client = test::addGuideClient(game, "_classic_");
        test::writeSaved(client, "ACCOUNT", kSaved);
        local.publish("manifest.json", R"({"date": "2026-05-01", "files": {"Live.lua": {"sha256": ")" +
                                           core::sha(kRoutes) + R"("}}})");
        local.publish("Live.lua", kRoutes);
    }
    std::string log() const { return test::readAll(data.sub("app.log")); }
    // Keeps the service's own order and drops the query, so comparing the whole vector checks
    // order and also that no extra request was made.
    std::vector<std::string> paths() const {
        std::vector<std::string> p;
        for (const auto& r : local.service.requests())
            p.push_back(r.method + " " + r.path);
        return p;
    }

    test::LocalService local;
    test::GameTree game;
    test::TempDir data{"app"};
    // Must stay below local and data: members are initialised in declaration order, and this one
    // needs the service's address and the folder.
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
    wow::Client client;
};
} // namespace

TEST_F(SyncOnceTest, FullSyncRunsEveryStepInOrder) {
    syncOnce(*app, SyncKind::Full);
    // The fixture publishes no addon.json, so this also shows that the sync goes on to the
    // manifest when there is no addon to fetch.
    EXPECT_EQ(paths(), (std::vector<std::string>{"POST /v1/upload", "GET /v1/data/addon.json",
                                                 "GET /v1/data/manifest.json", "GET /v1/data/Live.lua"}));
    EXPECT_NE(test::readAll(platform::joinPath(client.Addon, "Data", "App.lua")).find("running = true"),
              std::string::npos);
    EXPECT_EQ(test::readAll(platform::joinPath(client.Addon, "Data", "Live.lua")), kRoutes);
    const std::string text = log();
    const auto sent = text.find("1 fichier(s) envoyé(s)");
    const auto installed = text.find("données du 2026-05-01 installées dans " + client.Dir);
    // A missing line gives npos, the largest value, which as the second operand would let the
    // comparison below pass; both positions are therefore asserted first.
    ASSERT_NE(sent, std::string::npos) << text;
    ASSERT_NE(installed, std::string::npos) << text;
    EXPECT_LT(sent, installed);
    EXPECT_EQ(app->readState().DataDate, "2026-05-01");
}

TEST_F(SyncOnceTest, LightSyncUploadsAndMarksOnly) {
    syncOnce(*app, SyncKind::Light);
    EXPECT_EQ(paths(), (std::vector<std::string>{"POST /v1/upload"}));
    EXPECT_TRUE(test::exists(platform::joinPath(client.Addon, "Data", "App.lua")));
    EXPECT_FALSE(test::exists(platform::joinPath(client.Addon, "Data", "Live.lua")));
}

TEST_F(SyncOnceTest, FailingStepsAreLoggedAndTheNextStepsRun) {
    testservice::Fault refused;
    refused.status = 500;
    local.service.setFault("/v1/upload", refused);
    local.service.setFault("/v1/data/manifest.json", refused);
    syncOnce(*app, SyncKind::Full);
    const std::string text = log();
    // The newline in the searched text pins the end of the message: nothing may follow the last
    // colon.
    EXPECT_NE(text.find("envoi échoué : HTTP 500 : \n"), std::string::npos) << text;
    EXPECT_NE(text.find("données du jour : manifeste : HTTP 500\n"), std::string::npos) << text;
    EXPECT_TRUE(test::exists(platform::joinPath(client.Addon, "Data", "App.lua")));
}

TEST_F(SyncOnceTest, FullSyncPutsBackAnAddonLeftInItsBackupEvenWithTheServiceDown) {
    const std::string backup =
        platform::joinPath(client.Dir, "Interface", "AddOns", ".tolvarin-old-Tolvarin");
    // Moving the folder leaves the client with no addon at its usual place, only the backup.
    fs::rename(platform::u8path(client.Addon), platform::u8path(backup));
    testservice::Fault refused;
    refused.status = 500;
    // With all three refused, nothing can be downloaded, so the Tolvarin.toc found afterwards can
    // only come from the backup.
    for (const char* path : {"/v1/upload", "/v1/data/addon.json", "/v1/data/manifest.json"})
        local.service.setFault(path, refused);
    syncOnce(*app, SyncKind::Full);
    EXPECT_TRUE(test::exists(platform::joinPath(client.Addon, "Tolvarin.toc")));
    EXPECT_FALSE(test::exists(backup));
}

TEST_F(SyncOnceTest, LightSyncLeavesBackupsAlone) {
    const std::string backup =
        platform::joinPath(client.Dir, "Interface", "AddOns", ".tolvarin-old-Tolvarin");
    fs::rename(platform::u8path(client.Addon), platform::u8path(backup));
    syncOnce(*app, SyncKind::Light);
    EXPECT_TRUE(test::exists(backup));
}

TEST_F(SyncOnceTest, WaitsForTheApplicationMutex) {
    std::unique_lock held(app->mu);
    std::atomic<bool> finished{false};
    std::thread sync([&] {
        syncOnce(*app, SyncKind::Light);
        finished = true;
    });
    // Gives the thread time to reach the mutex. On a slow machine the two checks below still pass,
    // since a thread that has not started has sent nothing either.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(finished.load());
    EXPECT_TRUE(local.service.requests().empty());
    // Must come before the join: the thread needs this mutex to finish.
    held.unlock();
    sync.join();
    EXPECT_EQ(paths(), (std::vector<std::string>{"POST /v1/upload"}));
    // Released on the way out: the mutex can be taken again.
    EXPECT_TRUE(app->mu.try_lock());
    // Gives back what the try_lock above took, as a mutex must not be destroyed while held.
    app->mu.unlock();
}

// Another copy holding the client's AddOns folder for good: the sync waits for it once, at its first step,
// logs that once, and its later steps leave that client at once.
TEST_F(SyncOnceTest, AFolderKeptByAnotherCopyIsWaitedForOncePerSync) {
    const std::string zip = test::ZipBuilder().file("Tolvarin/Tolvarin.toc", "## Version: 2.0.0\n").build();
    local.publish("Tolvarin.zip", zip);
    local.publish("addon.json", R"({"version":"2.0.0","sha256":")" + core::sha(zip) + R"(","size":)" +
                                    std::to_string(zip.size()) + "}");
    const std::string lockPath = platform::joinPath(client.Dir, "Interface", "AddOns", ".tolvarin-lock");
    platform::LockAttempt other = platform::tryTakeLockFile(lockPath);
    ASSERT_EQ(other.outcome, platform::LockTake::Taken);
    const std::string busyLine = "dossier occupé par une autre session : " + client.Dir;
    for (int sync = 1; sync <= 2; ++sync) {
        SCOPED_TRACE(sync);
        // The log grows over both rounds, so each round looks only at the text added after this
        // length.
        const std::size_t logBefore = log().size();
        test::FakeClock clock;
        app->lockClock = &clock;
        std::atomic<bool> done{false};
        {
            test::ClockThread worker(clock, [&] {
                syncOnce(*app, SyncKind::Full);
                done = true;
            });
            // The sync is still waiting at 299 seconds and over at 300. A second wait in a later
            // step would keep it running past 300 and fail the last check.
            clock.runUntilSeconds(299);
            EXPECT_FALSE(done);
            clock.runUntilSeconds(300);
            EXPECT_TRUE(done);
        }
        // The fake clock dies with this round, so the app must stop pointing at it before the next
        // sync.
        app->lockClock = &base::steadyClock();
        const std::string text = log().substr(logBefore);
        const std::size_t busy = text.find(busyLine);
        ASSERT_NE(busy, std::string::npos) << text;
        // Searching again from one past the first hit finds a second one if there is any, so this
        // means exactly once.
        EXPECT_EQ(text.find(busyLine, busy + 1), std::string::npos) << text;
        EXPECT_EQ(text.find("installation impossible"), std::string::npos) << text;
    }
    EXPECT_EQ(local.service.requestsTo("/v1/data/Tolvarin.zip").size(), 0u);
    EXPECT_EQ(test::readAll(platform::joinPath(client.Addon, "Tolvarin.toc")),
              "## Interface: 11507\n## Version: 1.0.0\n");
    // Gives up the lock, after which the same sync installs 2.0.0 over the untouched 1.0.0 and
    // leaves no lock file.
    other.lock.reset();
    syncOnce(*app, SyncKind::Full);
    EXPECT_EQ(test::readAll(platform::joinPath(client.Addon, "Tolvarin.toc")), "## Version: 2.0.0\n");
    EXPECT_FALSE(test::exists(lockPath));
}

} // namespace tolvarin::tasks
