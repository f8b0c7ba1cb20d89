/*
 * Checks how game client folders, the guide addon inside them and its saved files are found under
 * a game root. Each test builds a small tree in a temporary folder and compares the paths
 * returned, order included. The later tests add symbolic links and junctions through the link
 * fixture, whose functions return false where the system cannot make them. A linked client folder
 * must be left out, while a linked addon folder inside a real client must be kept and recognised
 * as a link.
 */
#include "link_fixture.h"
#include "support/temp_dir.h"
#include "wow/clients.h"
#include "wow/dev_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin::wow {

namespace {
using Paths = std::vector<std::string>;

// A client folder carrying the guide addon.
void addGuide(const test::TempDir& dir, const std::string& client) {
    dir.write(client + "/Interface/AddOns/Tolvarin/Tolvarin.toc", "## Version: 1.0\n");
}
} // namespace

// Bytes decide the order, not letters: after "_classic", Z (0x5A) comes before the underscore
// (0x5F), which comes before a (0x61). "classic" is left out because it lacks the underscores.
TEST(Clients, ClientFoldersInByteOrder) {
    test::TempDir dir("clients");
    const std::string root = dir.mkdir("WoW");
    for (const char* name :
         {"_retail_", "_classica_", "_anniversary_", "_classic_era_", "_classicZ_", "classic"})
        dir.mkdir(std::string("WoW/") + name);
    // Starts with an underscore but is a plain file, so it must not be listed.
    dir.write("WoW/_notes.txt", "x");
    const Paths want = {dir.sub("WoW/_anniversary_"), dir.sub("WoW/_classicZ_"), dir.sub("WoW/_classic_era_"),
                        dir.sub("WoW/_classica_"), dir.sub("WoW/_retail_")};
    EXPECT_EQ(clientFolders(root), want);
    EXPECT_EQ(clientFolders(dir.sub("missing")), Paths{});
}

// A client counts only when Tolvarin.toc itself exists: the addon folder alone is not enough for
// _classic_era_. The folder "classic" does hold the file but fails the naming rule first.
TEST(Clients, FindClientsNeedsTheTocFile) {
    test::TempDir dir("find-Hélène");
    const std::string root = dir.mkdir("WoW");
    addGuide(dir, "WoW/_retail_");
    addGuide(dir, "WoW/_anniversary_");
    dir.mkdir("WoW/_classic_era_/Interface/AddOns/Tolvarin"); // no Tolvarin.toc
    addGuide(dir, "WoW/classic");

    const std::vector<Client> clients = findClients(root);
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[0].Dir, dir.sub("WoW/_anniversary_"));
    EXPECT_EQ(clients[0].Addon, dir.sub("WoW/_anniversary_/Interface/AddOns/Tolvarin"));
    EXPECT_EQ(clients[1].Dir, dir.sub("WoW/_retail_"));
    EXPECT_TRUE(findClients(dir.sub("missing")).empty());
}

// The link rule differs by level: _linked_ leads to a complete client and is still skipped, while
// the addon reached through a link is found in _anniversary_.
TEST(Clients, LinkedClientSkippedLinkedAddonKept) {
    test::TempDir dir("links");
    const std::string root = dir.mkdir("WoW");
    addGuide(dir, "elsewhere/client");
    const std::string devAddon = dir.write("dev/Tolvarin/Tolvarin.toc", "## Version: 9\n");
    dir.mkdir("WoW/_anniversary_/Interface/AddOns");
    if (!makeFolderSymlink(dir.sub("elsewhere/client"), dir.sub("WoW/_linked_")) ||
        !makeFolderSymlink(dir.sub("dev/Tolvarin"), dir.sub("WoW/_anniversary_/Interface/AddOns/Tolvarin")))
        GTEST_SKIP() << "symbolic links cannot be made here";
    (void)devAddon;

    EXPECT_EQ(clientFolders(root), Paths{dir.sub("WoW/_anniversary_")});
    const std::vector<Client> clients = findClients(root);
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].Dir, dir.sub("WoW/_anniversary_"));
    EXPECT_TRUE(isDevLink(clients[0].Addon));
}

// Beta fails on the case of its folder and Gamma on the case of its file name, so the match must
// be exact even where the file system ignores case. ALPHA is expected before ZED although it was
// written second.
TEST(Clients, SavedFilesMatchNamesExactly) {
    test::TempDir dir("saved");
    const Client client{dir.mkdir("_anniversary_"), dir.sub("_anniversary_/Interface/AddOns/Tolvarin")};
    const std::string accounts = "_anniversary_/WTF/Account/";
    dir.write(accounts + "ZED/SavedVariables/Tolvarin.lua", "z");
    dir.write(accounts + "ALPHA/SavedVariables/Tolvarin.lua", "a");
    dir.write(accounts + "ALPHA/SavedVariables/Other.lua", "o");
    dir.write(accounts + "Beta/savedvariables/Tolvarin.lua", "b");
    dir.write(accounts + "Gamma/SavedVariables/tolvarin.lua", "g");
    dir.mkdir(accounts + "Delta/SavedVariables/Tolvarin.lua"); // a folder, not a file
    dir.write(accounts + "SavedVariables.txt", "not a folder");
    dir.mkdir(accounts + "Empty");

    EXPECT_EQ(savedFiles(client), (Paths{dir.sub(accounts + "ALPHA/SavedVariables/Tolvarin.lua"),
                                         dir.sub(accounts + "ZED/SavedVariables/Tolvarin.lua")}));
    // A client with no WTF folder gives an empty list, not an error.
    test::TempDir none("saved");
    EXPECT_EQ(savedFiles(Client{none.path(), ""}), Paths{});
}

TEST(Clients, DevLinks) {
    test::TempDir dir("devlink");
    const std::string folder = dir.mkdir("Tolvarin");
    const std::string file = dir.write("file.txt", "x");
    EXPECT_FALSE(isDevLink(folder));
    EXPECT_FALSE(isDevLink(file));
    EXPECT_FALSE(isDevLink(dir.sub("missing")));
    EXPECT_FALSE(isDevLink(""));
    if (makeFolderSymlink(folder, dir.sub("symlink"))) {
        EXPECT_TRUE(isDevLink(dir.sub("symlink")));
    }
    // The link's target does not exist, so the check has to look at the link itself and not follow
    // it.
    if (makeFolderSymlink(dir.sub("missing"), dir.sub("dangling"))) {
        EXPECT_TRUE(isDevLink(dir.sub("dangling")));
    }
    if (makeJunction(folder, dir.sub("junction"))) {
        EXPECT_TRUE(isDevLink(dir.sub("junction")));
        EXPECT_EQ(clientFolders(dir.path()), Paths{}); // neither link kind counts as a client folder
    }
}

} // namespace tolvarin::wow
