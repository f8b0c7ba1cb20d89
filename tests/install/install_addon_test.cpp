/*
 * Runs installAddon against a local service and a temporary game tree, then checks the returned
 * status, the addon folders, the log, the saved state and the number of archive requests. A test
 * adds its clients, publishes an archive with its addon.json, and calls installAddon on the
 * fixture's app. Failures split in two: those of addon.json or the download come back as an error
 * with no state saved, while those of a single client are only logged and the call succeeds.
 */
#include "install/install_addon.h"

#include "core/app.h"
#include "core/sha.h"
#include "platform/os/paths.h"
#include "support/game_tree.h"
#include "support/local_service.h"
#include "support/zip_builder.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvarin::install {

namespace {
class InstallAddon : public ::testing::Test {
protected:
    test::LocalService local;
    test::GameTree game;
    test::TempDir data{"app"};
    // Built from local and data, so it must stay declared after them: members are initialised in
    // declaration order.
    std::unique_ptr<core::App> app = core::newAppInDir(local.base(), data.path());
    // The archive's own TOC says another version: the marker and the state take addon.json's.
    const std::string zip = test::ZipBuilder()
                                .file("Tolvarin/Tolvarin.toc", "## Version: 1.1.9-in-zip\n")
                                .file("Tolvarin/Core.lua", "core")
                                .build();

    void SetUp() override {
        // Sets the game folder without writing state.json; the tests expecting stateSaved() to be
        // false depend on that.
        app->editState([&](core::State& s) { s.WowDir = game.root; });
    }

    // The digest is passed apart from the archive so that a test can announce a wrong one; the
    // size is computed from the archive itself.
    void publish(const std::string& archive, const std::string& digest) {
        local.publish("Tolvarin.zip", archive);
        local.publish("addon.json", R"({"version":"1.2.0","sha256":")" + digest + R"(","size":)" +
                                        std::to_string(archive.size()) + "}");
    }

    std::string log() const { return test::readAll(data.sub("app.log")); }
    bool stateSaved() const { return test::exists(data.sub("state.json")); }
    // Counts over the whole test, not per call: two installs that each download give 2.
    std::size_t downloads() const { return local.service.requestsTo("/v1/data/Tolvarin.zip").size(); }
    std::string marker(const std::string& client) const {
        return test::readAll(game.addons(client, "Tolvarin/.installed-by-tolvarin-app"));
    }
};

TEST_F(InstallAddon, NothingPublishedIsSuccessWithoutSaving) {
    // With a client present, the absence of a download comes from the missing addon.json and not
    // from having nowhere to install.
    game.addClient("_classic_era_");
    EXPECT_TRUE(installAddon(*app).ok());
    EXPECT_FALSE(stateSaved());
    EXPECT_EQ(downloads(), 0u);
}

TEST_F(InstallAddon, AddonJsonFailuresAreReturned) {
    game.addClient("_classic_era_");
    testservice::Fault unavailable;
    unavailable.status = 503;
    local.service.setFault("/v1/data/addon.json", unavailable);
    EXPECT_EQ(installAddon(*app).error().message, "addon.json : HTTP 503");
    // Left in place, the 503 would answer the next requests too and hide the bodies published
    // below.
    local.service.clearFaults();

    // Cut short, wrong field type, not an object, and too long: the last body is well-formed JSON
    // of just over 70,000 bytes, so only its length can make it unreadable.
    const std::pair<std::string, std::string> bad[] = {
        {"{\"version\": ", "addon.json : JSON illisible"},
        {"{\"version\": 12}", "addon.json : le champ version n'a pas le type attendu"},
        {"[1]", "addon.json : un objet JSON est attendu"},
        {"{\"version\":\"1\",\"pad\":\"" + std::string(70000, 'x') + "\"}", "addon.json : JSON illisible"},
    };
    for (const auto& [body, message] : bad) {
        local.publish("addon.json", body);
        EXPECT_EQ(installAddon(*app).error().message, message) << body.substr(0, 40);
    }
    EXPECT_FALSE(stateSaved());
    EXPECT_EQ(downloads(), 0u);
}

TEST_F(InstallAddon, WithoutForeverClientsStillAsksAndSaves) {
    publish(zip, core::sha(zip));
    EXPECT_TRUE(installAddon(*app).ok());
    EXPECT_EQ(local.service.requestsTo("/v1/data/addon.json").size(), 1u);
    EXPECT_EQ(downloads(), 0u);
    // A check that finds addon.json is saved even when no client exists, unlike the one where
    // nothing is published.
    EXPECT_TRUE(stateSaved());
}

TEST_F(InstallAddon, InstallsWhereMissingOlderOrMarkedAndOnceDownloaded) {
    publish(zip, core::sha(zip));
    struct Case {
        const char* client;
        std::string toc; // Tolvarin.toc content; "-" for no folder, "" for a folder without TOC
        bool installs;
    };
    // Versions compare by number, part by part: 1.10.0 is newer than 1.2.0 although it sorts
    // before it as text, and v1.2 equals 1.2.0. An @ in the version forces the install, even at
    // 9.9.9.
    const Case cases[] = {
        {"_a_none_", "-", true},
        {"_b_no_toc_", "", true},
        {"_c_no_version_line_", "## Title: Tolvarin\n", true},
        {"_d_older_", "## Version: 1.1.10\n", true},
        {"_e_at_", "## Version: 9.9.9@dev\n", true},
        {"_f_equal_", "## Version: 1.2.0\n", false},
        {"_g_newer_", "## Version: 1.10.0\n", false},
        {"_h_v_equal_", "## Version: v1.2\n", false},
    };
    std::map<std::string, std::string> clients;
    for (const Case& c : cases) {
        const std::string client = clients[c.client] = game.addClient(c.client);
        if (c.toc != "-")
            game.dir.write("World of Warcraft/" + std::string(c.client) +
                               "/Interface/AddOns/Tolvarin/Tolvarin.toc",
                           c.toc);
    }
    const std::string linked = game.addClient("_i_dev_link_");
    // False when the link could not be made; the client then has no linked folder to protect, and
    // its check below is skipped.
    const bool haveLink = game.linkAddon(linked, "Tolvarin");

    ASSERT_TRUE(installAddon(*app).ok());
    // Five of the cases need the archive, yet it is requested once and shared.
    EXPECT_EQ(downloads(), 1u);
    for (const Case& c : cases) {
        const std::string& client = clients[c.client];
        if (c.installs) {
            EXPECT_EQ(marker(client), "1.2.0") << c.client;
            EXPECT_EQ(test::readAll(game.addons(client, "Tolvarin/Core.lua")), "core") << c.client;
            EXPECT_NE(log().find("Tolvarin 1.2.0 installé dans " + client), std::string::npos) << c.client;
        } else {
            // Core.lua comes only from the archive, so its absence shows that the existing folder
            // was not replaced.
            EXPECT_FALSE(test::exists(game.addons(client, "Tolvarin/Core.lua"))) << c.client;
            EXPECT_EQ(log().find("installé dans " + client + "\n"), std::string::npos) << c.client;
        }
    }
    if (haveLink) {
        EXPECT_FALSE(test::exists(game.addons(linked, "Tolvarin/Core.lua")));
    }
    EXPECT_EQ(app->readState().AddonVersion, "1.2.0");
    EXPECT_TRUE(stateSaved());
}

TEST_F(InstallAddon, LeftoversOfAnInterruptedSwapGoEvenWhenTheAddonIsCurrent) {
    publish(zip, core::sha(zip));
    const std::string client = game.addClient("_classic_era_");
    // Same version as the published one, so the cleanup below cannot be a side effect of an
    // install.
    game.installAddon(client, "Tolvarin", "1.2.0");
    const std::string relative = "World of Warcraft/_classic_era_/Interface/AddOns/";
    game.dir.write(relative + ".tolvarin-new/Tolvarin/Tolvarin.toc", "staged");
    game.dir.write(relative + ".tolvarin-old-Tolvarin/Tolvarin.toc", "old copy");
    ASSERT_TRUE(installAddon(*app).ok());
    EXPECT_EQ(downloads(), 0u);
    EXPECT_FALSE(test::exists(game.addons(client, ".tolvarin-new")));
    EXPECT_FALSE(test::exists(game.addons(client, ".tolvarin-old-Tolvarin")));
    EXPECT_TRUE(test::exists(game.addons(client, "Tolvarin/Tolvarin.toc")));
}

TEST_F(InstallAddon, DownloadFailureStopsBeforeAnyClientChanges) {
    // A digest of the right length that does not match the archive.
    publish(zip, std::string(64, '0'));
    const std::string first = game.addClient("_classic_era_");
    game.addClient("_anniversary_");
    EXPECT_EQ(installAddon(*app).error().message,
              "/v1/data/Tolvarin.zip : empreinte incorrecte, fichier ignoré");
    // The second client does not trigger another attempt.
    EXPECT_EQ(downloads(), 1u);
    EXPECT_FALSE(test::exists(game.addons(first, "Tolvarin")));
    EXPECT_FALSE(stateSaved());
}

TEST_F(InstallAddon, ClientFailuresAreLoggedAndTheOthersProceed) {
    // Not a zip archive: each client that needs it logs the reader's error.
    const std::string garbage = "not a zip archive at all, but the digest matches";
    // The digest matches, so the download is accepted and the failure comes only when the archive
    // is opened.
    publish(garbage, core::sha(garbage));
    const std::string first = game.addClient("_anniversary_");
    ASSERT_TRUE(installAddon(*app).ok());
    EXPECT_NE(log().find("installation impossible dans " + first +
                         " : zip illisible : fin du répertoire central introuvable"),
              std::string::npos)
        << log();
    // No client received the addon, so no version is recorded, though the state is still saved.
    EXPECT_EQ(app->readState().AddonVersion, "");
    EXPECT_TRUE(stateSaved());

    // An AddOns "folder" that is a file makes the first extraction fail; the second client still installs.
    publish(zip, core::sha(zip));
    const std::string second = game.addClient("_classic_era_");
    // The folder has to go first, so that a file can take its path.
    fs::remove_all(platform::u8path(game.addons(first)));
    game.dir.write("World of Warcraft/_anniversary_/Interface/AddOns", "a file");
    ASSERT_TRUE(installAddon(*app).ok());
    EXPECT_NE(log().find("installation impossible dans " + first + " : "), std::string::npos);
    EXPECT_EQ(marker(second), "1.2.0");
    // One successful client is enough to record the version.
    EXPECT_EQ(app->readState().AddonVersion, "1.2.0");
    EXPECT_EQ(downloads(), 2u);
}
} // namespace

} // namespace tolvarin::install
