#include "install/install_in_clients.h"

#include "core/app.h"
#include "platform/os/paths.h"
#include "support/game_tree.h"
#include "support/zip_builder.h"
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

    AddonFolders pair(Result<FetchedArchive> (*open)(const std::string&)) {
        AddonFolders addon;
        addon.folders = {"One", "Two"};
        addon.version = [](const std::string& folder) {
            const std::string name = platform::pathText(platform::u8path(folder).filename());
            return wow::fileVersionLine(platform::joinPath(folder, name + ".toc")).value_or("");
        };
        addon.needed = [](const std::vector<std::string>& installed) {
            return installed[0] != "2" || installed[1] != "2";
        };
        addon.fetch = [this, open] {
            ++fetches;
            return open(zip);
        };
        addon.added = {AddedFile{"Two", "marker", "2"}};
        addon.report = [this](const std::string& client, const std::vector<std::string>& before,
                              const Status& outcome) {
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
