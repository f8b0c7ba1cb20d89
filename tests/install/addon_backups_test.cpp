#include "install/addon_backups.h"

#include "core/app.h"
#include "platform/paths.h"
#include "support/game_tree.h"

#include <gtest/gtest.h>

namespace tolvarin::install {

namespace {
class AddonBackups : public ::testing::Test {
protected:
    test::GameTree game;
    std::string client = game.addClient("_classic_era_");
    std::string addons = game.addons(client);

    // A folder of `name` holding its TOC with `content`.
    void folder(const std::string& name, const std::string& content) const {
        game.dir.write(relative(name + "/" + tocOf(name)), content);
    }
    std::string toc(const std::string& name) const {
        return test::readAll(game.addons(client, name + "/" + tocOf(name)));
    }
    bool has(const std::string& name) const { return test::exists(game.addons(client, name)); }

    static std::string tocOf(const std::string& name) {
        const std::string base = name.substr(name.find_last_of('-') + 1);
        return base + ".toc";
    }
    std::string relative(const std::string& inside) const {
        const std::string full = game.addons(client, inside);
        return full.substr(game.dir.path().size() + 1);
    }
};

TEST_F(AddonBackups, BackupWhoseFolderIsGoneIsPutBackAndOtherwiseKept) {
    folder(".tolvarin-old-Questie", "saved questie"); // folder gone: put back
    folder(".tolvarin-old-QuestieDB", "stale db");    // folder exists: left for the installer
    folder("QuestieDB", "current db");
    folder(".tolvarin-old-Tolvarin", "saved guide");
    restoreBackups(addons);
    EXPECT_EQ(toc("Questie"), "saved questie");
    EXPECT_FALSE(has(".tolvarin-old-Questie"));
    EXPECT_EQ(toc("QuestieDB"), "current db");
    EXPECT_EQ(toc(".tolvarin-old-QuestieDB"), "stale db");
    EXPECT_EQ(toc("Tolvarin"), "saved guide");
}

TEST_F(AddonBackups, LinkedFolderKeepsItsBackupEvenWhenItsTargetIsGone) {
    if (!game.linkAddon(client, "Questie"))
        GTEST_SKIP() << "links cannot be created here";
    folder(".tolvarin-old-Questie", "saved questie");
    fs::remove_all(platform::u8path(game.dir.sub("dev/Questie")));
    restoreBackups(addons);
    clearLeftovers(addons, {"Questie"});
    EXPECT_EQ(toc(".tolvarin-old-Questie"), "saved questie");
}

TEST_F(AddonBackups, EveryForeverClientIsRestored) {
    const std::string other = game.addClient("_classic_");
    game.dir.write(
        game.addons(other, ".tolvarin-old-Tolvarin/Tolvarin.toc").substr(game.dir.path().size() + 1),
        "other guide");
    folder(".tolvarin-old-Tolvarin", "first guide");
    auto app = std::make_unique<core::App>();
    app->state.WowDir = game.root;
    restoreClientBackups(*app);
    EXPECT_EQ(toc("Tolvarin"), "first guide");
    EXPECT_EQ(test::readAll(game.addons(other, "Tolvarin/Tolvarin.toc")), "other guide");
}

TEST_F(AddonBackups, LeftoversGoExceptABackupThatIsTheOnlyCopy) {
    game.dir.write(relative(".tolvarin-new/Questie/Questie.toc"), "half staged");
    folder("Questie", "current");
    folder(".tolvarin-old-Questie", "stale");
    folder(".tolvarin-old-QuestieDB", "only copy");
    folder(".tolvarin-old-Other", "not ours");
    clearLeftovers(addons, {"Questie", "QuestieDB"});
    EXPECT_FALSE(has(".tolvarin-new"));
    EXPECT_FALSE(has(".tolvarin-old-Questie"));
    EXPECT_EQ(toc("Questie"), "current");
    EXPECT_EQ(toc(".tolvarin-old-QuestieDB"), "only copy");
    EXPECT_EQ(toc(".tolvarin-old-Other"), "not ours");
}
} // namespace

} // namespace tolvarin::install
