/*
 * Checks when an addon folder set aside under the .tolvarin-old- prefix is put back and when it is
 * cleared away. Each test lays out folders in a temporary game tree, giving each copy its own TOC
 * text, then runs a restore or a clearing and reads the texts back to see which copy survived.
 * Restoring needs a missing folder and an unmarked backup, while clearing keeps an unmarked backup
 * that is the only copy. The tests share one fixture, whose path helpers all point into its first
 * client.
 */
#include "install/addon_backups.h"

#include "core/app.h"
#include "platform/os/paths.h"
#include "support/game_tree.h"
#include "support/held_files.h"

#include <gtest/gtest.h>

namespace tolvarin::install {

namespace {
class AddonBackups : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in declaration order, and the two below
    // call into it.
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
        // Takes what follows the last dash, so ".tolvarin-old-Questie" gives "Questie.toc".
        // Without a dash, npos + 1 wraps to 0 and the whole name is kept.
        const std::string base = name.substr(name.find_last_of('-') + 1);
        return base + ".toc";
    }
    std::string relative(const std::string& inside) const {
        const std::string full = game.addons(client, inside);
        // The extra 1 drops the separator after the temporary folder's path, since a leading one
        // would make the result absolute.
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
    // The link itself stays and now dangles. A check that follows links would take Questie for
    // missing and put the backup in its place.
    fs::remove_all(platform::u8path(game.dir.sub("dev/Questie")));
    restoreBackups(addons);
    clearLeftovers(addons, {"Questie"});
    EXPECT_EQ(toc(".tolvarin-old-Questie"), "saved questie");
}

TEST_F(AddonBackups, EveryForeverClientIsRestored) {
    const std::string other = game.addClient("_classic_");
    // The fixture's helpers build paths for the first client only, so this one is made relative by
    // hand.
    game.dir.write(
        game.addons(other, ".tolvarin-old-Tolvarin/Tolvarin.toc").substr(game.dir.path().size() + 1),
        "other guide");
    folder(".tolvarin-old-Tolvarin", "first guide");
    auto app = std::make_unique<core::App>();
    app->editState([&](core::State& s) { s.WowDir = game.root; });
    restoreClientBackups(*app);
    EXPECT_EQ(toc("Tolvarin"), "first guide");
    EXPECT_EQ(test::readAll(game.addons(other, "Tolvarin/Tolvarin.toc")), "other guide");
}

TEST_F(AddonBackups, LeftoversGoExceptABackupThatIsTheOnlyCopy) {
    game.dir.write(relative(".tolvarin-new/Questie/Questie.toc"), "half staged");
    folder("Questie", "current");
    folder(".tolvarin-old-Questie", "stale");
    // QuestieDB has no folder here, so its backup must survive even though its name is passed to
    // the clearing.
    folder(".tolvarin-old-QuestieDB", "only copy");
    folder(".tolvarin-old-Other", "not ours");
    clearLeftovers(addons, {"Questie", "QuestieDB"});
    EXPECT_FALSE(has(".tolvarin-new"));
    EXPECT_FALSE(has(".tolvarin-old-Questie"));
    EXPECT_EQ(toc("Questie"), "current");
    EXPECT_EQ(toc(".tolvarin-old-QuestieDB"), "only copy");
    EXPECT_EQ(toc(".tolvarin-old-Other"), "not ours");
}
// Backups named with a number (the plain name was held when the folder was set aside) and marked ones (their
// removal began): only an unmarked backup is put back, the newest first, and always under its folder's name.
TEST_F(AddonBackups, NewestUnmarkedBackupIsPutBackUnderItsFolderName) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> backups; // backup folder, marked
        std::string restored;                              // the TOC that Questie then holds ("" none)
    };
    // Suffixes compare as numbers, with the plain name as the oldest: 10 beats 2, although ".10"
    // sorts before ".2" as text.
    const std::vector<Case> cases{
        {"numbered only", {{".tolvarin-old-Questie.2", false}}, ".tolvarin-old-Questie.2"},
        {"newest first",
         {{".tolvarin-old-Questie", false},
          {".tolvarin-old-Questie.2", false},
          {".tolvarin-old-Questie.10", false}},
         ".tolvarin-old-Questie.10"},
        {"marked skipped",
         {{".tolvarin-old-Questie", false}, {".tolvarin-old-Questie.3", true}},
         ".tolvarin-old-Questie"},
        {"all marked", {{".tolvarin-old-Questie", true}, {".tolvarin-old-Questie.2", true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from nothing, otherwise a Questie restored by the case before would
        // block the next restore.
        fs::remove_all(platform::u8path(addons));
        for (const auto& [backup, marked] : c.backups) {
            // The TOC holds its backup's own name, so the text found in Questie later tells which
            // backup was moved.
            game.dir.write(relative(backup + "/Questie.toc"), backup);
            if (marked)
                game.dir.write(relative(backup + "/.tolvarin-removing"), "");
        }
        restoreBackups(addons);
        EXPECT_EQ(has("Questie"), !c.restored.empty());
        if (!c.restored.empty()) {
            EXPECT_EQ(test::readAll(game.addons(client, "Questie/Questie.toc")), c.restored);
        }
        EXPECT_FALSE(has("Questie.2"));
        EXPECT_FALSE(has("Questie.10"));
        // Only the chosen backup disappears, because it becomes Questie. With an empty expected
        // name no backup matches, so all must remain.
        for (const auto& [backup, marked] : c.backups)
            EXPECT_EQ(has(backup), backup != c.restored) << backup;
    }
}

TEST_F(AddonBackups, HeldBackupStaysMarkedUntilReleasedThenGoes) {
    folder("Questie", "current");
    folder(".tolvarin-old-Questie", "held");
    game.dir.write(relative(".tolvarin-old-Questie/Modules/code.lua"), "code");
    folder(".tolvarin-old-Questie.2", "free");
    test::HeldFiles held;
    const std::string heldToc = platform::joinPath(addons, ".tolvarin-old-Questie", "Questie.toc");
    // Only this file refuses removal, so the clearing can empty the rest of the backup but not
    // finish it.
    held.hold(platform::FileCall::Remove, heldToc);
    clearLeftovers(addons, {"Questie"});
    EXPECT_FALSE(has(".tolvarin-old-Questie.2"));
    EXPECT_EQ(test::readAll(heldToc), "held");
    EXPECT_TRUE(has(".tolvarin-old-Questie/.tolvarin-removing"));
    // What the marked backup lost on the way is no matter: it is never put back.
    fs::remove_all(platform::u8path(game.addons(client, "Questie")));
    // The marked backup is now the sole candidate, and it may already have lost files, so Questie
    // must stay absent.
    restoreBackups(addons);
    EXPECT_FALSE(has("Questie"));
    held.release(platform::FileCall::Remove, heldToc);
    folder("Questie", "reinstalled");
    clearLeftovers(addons, {"Questie"});
    EXPECT_FALSE(has(".tolvarin-old-Questie"));
    EXPECT_EQ(toc("Questie"), "reinstalled");
}
} // namespace

} // namespace tolvarin::install
