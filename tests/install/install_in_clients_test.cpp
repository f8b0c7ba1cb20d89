#include "install/install_in_clients.h"

#include "core/app.h"
#include "platform/files/lock_file.h"
#include "platform/os/paths.h"
#include "support/fake_clock.h"
#include "support/game_tree.h"
#include "support/zip_builder.h"
#include "wow/addons_lock.h"
#include "wow/forever_clients.h"
#include "wow/toc_version.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvarin::install {

namespace {
// A pair of folders like Questie's, current at version 2.
class InstallInClients : public ::testing::Test {
protected:
    test::GameTree game;
    test::TempDir data{"app"};
    std::unique_ptr<core::App> app = core::newAppInDir("http://127.0.0.1:9", data.path());
    const std::string zip = test::ZipBuilder()
                                .file("One/One.toc", "## Version: 2\n")
                                .file("One/a.lua", "new one")
                                .file("Two/Two.toc", "## Version: 2\n")
                                .build();
    int fetches = 0;
    std::map<std::string, std::string> reports; // client -> "before versions: outcome"
    // The lock of the AddOns folder at hand each time the install called back: "held" when the test's own
    // attempt to take it is refused, "free" when the test took it.
    std::vector<std::string> lockSeen;
    std::string lastAddons; // the AddOns folder of the last version read

    void seeLock(const std::string& when, const std::string& addons) {
        const platform::LockAttempt other =
            platform::tryTakeLockFile(platform::joinPath(addons, wow::kLockName));
        lockSeen.push_back(when + (other.outcome == platform::LockTake::Busy ? " held" : " free"));
    }
    static std::string nameOf(const std::string& path) {
        return platform::pathText(platform::u8path(path).filename());
    }

    AddonFolders pair(Result<FetchedArchive> (*open)(const std::string&)) {
        AddonFolders addon;
        addon.folders = {"One", "Two"};
        addon.version = [this](const std::string& folder) {
            const std::string name = nameOf(folder);
            lastAddons = platform::pathText(platform::u8path(folder).parent_path());
            const std::string client =
                platform::pathText(platform::u8path(lastAddons).parent_path().parent_path());
            seeLock(nameOf(client) + " " + name, lastAddons);
            return wow::fileVersionLine(platform::joinPath(folder, name + ".toc")).value_or("");
        };
        addon.needed = [](const std::vector<std::string>& installed) {
            return installed[0] != "2" || installed[1] != "2";
        };
        addon.fetch = [this, open] {
            ++fetches;
            seeLock("fetch", lastAddons);
            return open(zip);
        };
        addon.added = {AddedFile{"Two", "marker", "2"}};
        addon.report = [this](const std::string& client, const std::vector<std::string>& before,
                              const Status& outcome) {
            seeLock(nameOf(client) + " swap", platform::joinPath(client, "Interface", "AddOns"));
            reports[client] =
                before[0] + "/" + before[1] + ": " + (outcome.ok() ? "ok" : outcome.error().message);
        };
        return addon;
    }

    static Result<FetchedArchive> readable(const std::string& bytes) {
        auto zip = ZipArchive::openMemory(bytes);
        if (!zip.ok())
            return zip.error();
        return FetchedArchive{std::move(zip.value()), {}};
    }
};

TEST_F(InstallInClients, DecidesPerClientUnderItsLockAndFetchesOnce) {
    const std::string missing = game.addClient("_a_missing_");
    const std::string older = game.addClient("_b_older_");
    game.installAddon(older, "One", "2");
    game.installAddon(older, "Two", "1");
    const std::string current = game.addClient("_c_current_");
    game.installAddon(current, "One", "2");
    game.installAddon(current, "Two", "2");
    game.dir.write("World of Warcraft/_c_current_/Interface/AddOns/.tolvarin-new/One/One.toc", "staged");
    const std::string linked = game.addClient("_d_linked_");
    game.installAddon(linked, "One", "1");
    const bool haveLink = game.linkAddon(linked, "Two");

    ASSERT_TRUE(installInClients(*app, wow::foreverClients(game.root), pair(readable)).ok());
    EXPECT_EQ(fetches, 1);
    std::map<std::string, std::string> expected{{missing, "/: ok"}, {older, "2/1: ok"}};
    if (!haveLink)
        expected[linked] = "1/: ok";
    EXPECT_EQ(reports, expected);
    // Each client's versions are read, the archive fetched and the folders swapped with the client's lock
    // held; the fetch comes at the first client that needs the archive, once its versions are read.
    std::vector<std::string> seen{"_a_missing_ One held",  "_a_missing_ Two held", "fetch held",
                                  "_a_missing_ swap held", "_b_older_ One held",   "_b_older_ Two held",
                                  "_b_older_ swap held",   "_c_current_ One held", "_c_current_ Two held"};
    if (!haveLink)
        seen.insert(seen.end(), {"_d_linked_ One held", "_d_linked_ Two held", "_d_linked_ swap held"});
    EXPECT_EQ(lockSeen, seen);
    // Each lock is let go, its file gone with it.
    for (const std::string& client : {missing, older, current, linked})
        EXPECT_FALSE(test::exists(game.addons(client, wow::kLockName))) << client;
    for (const std::string& client : {missing, older}) {
        EXPECT_EQ(test::readAll(game.addons(client, "One/a.lua")), "new one") << client;
        EXPECT_EQ(test::readAll(game.addons(client, "Two/marker")), "2") << client;
    }
    // A current client is left as it is but for the leftovers of an interrupted swap.
    EXPECT_FALSE(test::exists(game.addons(current, "One/a.lua")));
    EXPECT_FALSE(test::exists(game.addons(current, ".tolvarin-new")));
    if (haveLink) {
        EXPECT_EQ(wow::fileVersionLine(game.addons(linked, "One/One.toc")), "1");
    }
}

// Another copy swapping in a client holds its lock, and the staging folder there is its work in progress:
// an install leaves it alone for the whole wait and past it, and goes on with the next client.
TEST_F(InstallInClients, LeavesTheStagingOfACopyHoldingTheLockAlone) {
    const std::string held = game.addClient("_a_held_");
    const std::string free = game.addClient("_b_free_");
    const std::string staged =
        game.dir.write("World of Warcraft/_a_held_/Interface/AddOns/.tolvarin-new/One/One.toc", "staged");
    platform::LockAttempt other =
        platform::tryTakeLockFile(platform::joinPath(game.addons(held), wow::kLockName));
    ASSERT_EQ(other.outcome, platform::LockTake::Taken);
    test::FakeClock clock;
    app->lockClock = &clock;
    Status result = Error{"not run"};
    {
        test::ClockThread worker(
            clock, [&] { result = installInClients(*app, wow::foreverClients(game.root), pair(readable)); });
        clock.runUntilSeconds(300);
    }
    app->lockClock = &base::steadyClock();
    EXPECT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(reports, (std::map<std::string, std::string>{{free, "/: ok"}}));
    EXPECT_EQ(test::readAll(staged), "staged");
    EXPECT_FALSE(test::exists(game.addons(held, "One")));
}

TEST_F(InstallInClients, AnUnreadableArchiveFailsEachClientThatNeedsIt) {
    const std::string first = game.addClient("_a_");
    const std::string second = game.addClient("_b_");
    auto unreadable = [](const std::string&) -> Result<FetchedArchive> {
        return FetchedArchive{nullptr, Error{"zip illisible"}};
    };
    ASSERT_TRUE(installInClients(*app, wow::foreverClients(game.root), pair(unreadable)).ok());
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(reports, (std::map<std::string, std::string>{{first, "/: zip illisible"},
                                                           {second, "/: zip illisible"}}));
    EXPECT_FALSE(test::exists(game.addons(first, "One")));
}

TEST_F(InstallInClients, AFetchFailureEndsTheCallBeforeTheNextClient) {
    const std::string first = game.addClient("_a_");
    const std::string second = game.addClient("_b_");
    game.dir.write("World of Warcraft/_b_/Interface/AddOns/.tolvarin-new/One/One.toc", "staged");
    auto refused = [](const std::string&) -> Result<FetchedArchive> { return Error{"empreinte incorrecte"}; };
    EXPECT_EQ(installInClients(*app, wow::foreverClients(game.root), pair(refused)).error().message,
              "empreinte incorrecte");
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(test::exists(game.addons(first, "One")));
    EXPECT_TRUE(test::exists(game.addons(second, ".tolvarin-new/One/One.toc")));
}
} // namespace

} // namespace tolvarin::install
