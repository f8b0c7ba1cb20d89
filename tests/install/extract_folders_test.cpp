#include "install/extract_folders.h"

#include "base/format.h"
#include "base/quit_signal.h"
#include "install/addon_backups.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "support/held_files.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <system_error>

namespace tolvarin::install {

namespace {
// Success becomes an empty text, so a comparison with "" prints the actual error when it fails.
std::string message(const Status& status) {
    return !status.ok() ? status.error().message : std::string();
}

const std::vector<std::string> kQuestie{"Questie", "QuestieDB"};

// The relative paths of every file and folder under `root` (folders end in '/'), with file contents.
std::map<std::string, std::string> tree(const std::string& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // The error_code overloads are used so that a missing or unreadable root ends the walk instead
    // of throwing.
    for (fs::recursive_directory_iterator it(platform::u8path(root), ec), end; !ec && it != end;
         it.increment(ec)) {
        // generic_u8string gives forward slashes on every platform, so the expected maps need no
        // variant for Windows.
        std::string relative =
            platform::pathText(it->path().lexically_relative(platform::u8path(root)).generic_u8string());
        if (it->is_directory())
            out[relative + "/"] = "";
        else
            out[relative] = test::readAll(platform::pathText(it->path()));
    }
    return out;
}

class ExtractFolders : public ::testing::Test {
protected:
    // The accent in the name takes every path of these tests through non-ASCII text.
    test::TempDir dir{"extract-é"};
    std::string addons = dir.mkdir("_classic_era_/Interface/AddOns");

    void SetUp() override {
        dir.write("_classic_era_/Interface/AddOns/Questie/Questie.toc", "## Version: 9.0.0\n");
        // The bundle has no such file: finding it after a successful run would mean that the new
        // folder was merged into the old one.
        dir.write("_classic_era_/Interface/AddOns/Questie/old-only.lua", "stale");
        dir.write("_classic_era_/Interface/AddOns/QuestieDB/QuestieDB.toc", "## Version: 1.0.0\n");
        // Other is in no list of wanted names, so it must survive every extraction.
        dir.write("_classic_era_/Interface/AddOns/Other/Other.toc", "keep");
    }

    Status extract(const test::ZipBuilder& zip, const std::vector<std::string>& names = kQuestie,
                   const std::vector<AddedFile>& added = {}) {
        // Kept in a member so that the bytes outlive the archive opened on them.
        bytes_ = zip.build();
        auto archive = ZipArchive::openMemory(bytes_);
        if (!archive.ok())
            return archive.error();
        return extractFolders(*archive.value(), addons, names, added);
    }

    // The destination is exactly as SetUp left it, with no staging or backup folder.
    void expectUntouched() {
        // The whole tree is compared, so one staging or backup folder left behind fails the check
        // as surely as a changed file.
        EXPECT_EQ(tree(addons), (std::map<std::string, std::string>{
                                    {"Other/", ""},
                                    {"Other/Other.toc", "keep"},
                                    {"Questie/", ""},
                                    {"Questie/Questie.toc", "## Version: 9.0.0\n"},
                                    {"Questie/old-only.lua", "stale"},
                                    {"QuestieDB/", ""},
                                    {"QuestieDB/QuestieDB.toc", "## Version: 1.0.0\n"},
                                }));
    }

    static test::ZipBuilder bundle() {
        // Some entries are compressed and some stored (the false argument), so both forms go
        // through each successful run.
        test::ZipBuilder zip;
        zip.folder("Questie/")
            .file("Questie/Questie.toc", "## Version: 10.1.2\n")
            .file("Questie/Modules/QuestieQuest.lua", "quest code")
            .file("QuestieDB/QuestieDB.toc", "## Version: 2.3.4\n", false)
            .file("QuestieDB/Database/items.lua", "items");
        return zip;
    }

private:
    std::string bytes_;
};

TEST_F(ExtractFolders, ReplacesEachWantedFolderWholeAndLeavesTheRest) {
    test::ZipBuilder zip = bundle();
    // An entry outside the wanted folders is skipped whatever its name: this "../" path does not
    // cause a refusal, as it would below Questie/.
    zip.file("README.md", "not wanted")
        .file("../../escape.txt", "not wanted either")
        .folder("Questie/Empty/");
    test::ZipFixtureEntry link;
    link.name = "Questie/link.lua";
    link.data = "target.lua";
    // The upper 16 bits carry the Unix mode, and 0120777 is a symbolic link. It must come out as
    // an ordinary file holding the target's text, so that no archive can plant a link among the
    // addons.
    link.externalAttributes = 0120777u << 16;
    zip.entry(link);
    ASSERT_TRUE(extract(zip).ok());
    EXPECT_EQ(tree(addons), (std::map<std::string, std::string>{
                                {"Other/", ""},
                                {"Other/Other.toc", "keep"},
                                {"Questie/", ""},
                                {"Questie/Empty/", ""},
                                {"Questie/Modules/", ""},
                                {"Questie/Modules/QuestieQuest.lua", "quest code"},
                                {"Questie/Questie.toc", "## Version: 10.1.2\n"},
                                {"Questie/link.lua", "target.lua"},
                                {"QuestieDB/", ""},
                                {"QuestieDB/Database/", ""},
                                {"QuestieDB/Database/items.lua", "items"},
                                {"QuestieDB/QuestieDB.toc", "## Version: 2.3.4\n"},
                            }));
    EXPECT_FALSE(test::exists(dir.sub("escape.txt")));
    EXPECT_FALSE(fs::is_symlink(platform::u8path(addons + "/Questie/link.lua")));
}

TEST_F(ExtractFolders, MovesAFolderIntoPlaceWhenTheDestinationHasNone) {
    test::ZipBuilder zip;
    // SetUp creates no Tolvarin folder, so there is nothing to set aside and the swap is a single
    // move.
    zip.file("Tolvarin/Tolvarin.toc", "## Version: 1.2.0\n");
    ASSERT_TRUE(extract(zip, {"Tolvarin"}).ok());
    EXPECT_EQ(test::readAll(addons + "/Tolvarin/Tolvarin.toc"), "## Version: 1.2.0\n");
    EXPECT_FALSE(test::exists(addons + "/.tolvarin-old-Tolvarin"));
}

// An added file is part of its folder before the swap; one for a folder not wanted is not written, and a
// refused archive writes none.
TEST_F(ExtractFolders, AddedFileArrivesWithItsFolder) {
    // Each item gives the folder, the file name within it and the content. The Other item must be
    // ignored, because that folder is not being replaced.
    const std::vector<AddedFile> added{{"Questie", ".marker", "10.1.2"}, {"Other", ".marker", "x"}};
    test::ZipBuilder noToc;
    // An empty TOC is enough for QuestieDB; Questie has a file but no TOC, which is what refuses
    // the archive.
    noToc.file("Questie/Questie.lua", "code").file("QuestieDB/QuestieDB.toc", "");
    EXPECT_EQ(message(extract(noToc, kQuestie, added)), "zip sans Questie/*.toc");
    expectUntouched();

    ASSERT_TRUE(extract(bundle(), kQuestie, added).ok());
    EXPECT_EQ(test::readAll(addons + "/Questie/.marker"), "10.1.2");
    EXPECT_FALSE(test::exists(addons + "/Other/.marker"));
    EXPECT_FALSE(test::exists(addons + "/QuestieDB/.marker"));
}

TEST_F(ExtractFolders, LaterEntryWithTheSameTargetWins) {
    test::ZipBuilder zip = bundle();
    // The archive now holds two entries of one name. The later text must win even if entries are
    // unpacked in parallel.
    zip.file("Questie/Modules/QuestieQuest.lua", "second copy");
    ASSERT_TRUE(extract(zip).ok());
    EXPECT_EQ(test::readAll(addons + "/Questie/Modules/QuestieQuest.lua"), "second copy");
}

TEST_F(ExtractFolders, ManyEntriesComeOutAsInOrder) {
    // Enough independent entries to be unpacked on several threads, and a damaged one among them: the
    // error is the first in archive order, as when unpacking one by one.
    test::ZipBuilder zip = bundle();
    // Even numbers are compressed and odd ones stored, so both kinds are spread over the threads.
    for (int i = 0; i < 300; ++i)
        zip.file("Questie/Gen/f" + std::to_string(i) + ".lua", "content " + std::to_string(i), i % 2 == 0);
    ASSERT_TRUE(extract(zip).ok());
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(test::readAll(addons + "/Questie/Gen/f" + std::to_string(i) + ".lua"),
                  "content " + std::to_string(i));

    std::string bytes = zip.build();
    // Both numbers are odd, so their text stands uncompressed in the archive and can be found
    // there. Changing one letter keeps the size, which leaves the CRC to notice it. Entry 251 is
    // damaged too, but 121 comes first in the archive and must be the one reported.
    for (int i : {251, 121}) // stored entries
        bytes[bytes.find("content " + std::to_string(i))] = 'C';
    auto archive = ZipArchive::openMemory(bytes);
    ASSERT_TRUE(archive.ok());
    EXPECT_EQ(message(extractFolders(*archive.value(), addons, kQuestie)),
              "CRC-32 incorrect dans le zip : Questie/Gen/f121.lua");
}

TEST_F(ExtractFolders, RefusedNamesStopBeforeTheDestinationChanges) {
    // The first two are judged by where the path leads, the rest by what Windows would make of the
    // name; they are refused on every platform.
    const char* refused[] = {
        "Questie/../../escape.lua", // leaves staging
        "Questie/..",               // staging itself
        "Questie/a:b.lua",          // alternate data stream on Windows
        "Questie/CON",              // device names
        "Questie/sub/nul.lua",
        "Questie/lpt1.txt",
        "Questie/name.", // trimmed by Windows
        "Questie/name ",
        "Questie/sub./a.lua",
    };
    for (const char* name : refused) {
        // The rest of the archive is valid, so the refusal can come from the added name alone.
        test::ZipBuilder zip = bundle();
        zip.file(name, "x");
        EXPECT_EQ(message(extract(zip)), std::string("chemin refusé dans le zip : ") + name);
        expectUntouched();
    }
}

TEST_F(ExtractFolders, DotDotThatStaysInsideIsAccepted) {
    test::ZipBuilder zip = bundle();
    // Resolves to Questie/Moved.lua. What counts is the resolved path, not the presence of "..".
    zip.file("Questie/Modules/../Moved.lua", "moved");
    ASSERT_EQ(message(extract(zip)), "");
    EXPECT_EQ(test::readAll(addons + "/Questie/Moved.lua"), "moved");
}

TEST_F(ExtractFolders, EachFolderNeedsATocAtItsTop) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
    };
    // Folder name and extension are matched with exact case, so "questie/" and ".TOC" do not
    // count, even where the file system ignores case. The TOC must lie directly in the folder, and
    // the message names the folder that lacks one.
    const Case cases[] = {
        {"nothing of QuestieDB", {{"Questie/Questie.toc", ""}}, "zip sans QuestieDB/*.toc"},
        {"top level in other case",
         {{"questie/Questie.toc", ""}, {"QuestieDB/QuestieDB.toc", ""}},
         "zip sans Questie/*.toc"},
        {"capital extension",
         {{"Questie/Questie.TOC", ""}, {"QuestieDB/QuestieDB.toc", ""}},
         "zip sans Questie/*.toc"},
        {"only in a subfolder",
         {{"Questie/sub/Questie.toc", ""}, {"QuestieDB/QuestieDB.toc", ""}},
         "zip sans Questie/*.toc"},
        {"folder is a file", {{"Questie", "x"}, {"QuestieDB/QuestieDB.toc", ""}}, "zip sans Questie/*.toc"},
    };
    for (const Case& c : cases) {
        test::ZipBuilder zip;
        for (const auto& [name, data] : c.files)
            zip.file(name, data);
        EXPECT_EQ(message(extract(zip)), c.message) << c.what;
        expectUntouched();
    }
}

TEST_F(ExtractFolders, DamagedEntryIsACopyFailureAndChangesNothing) {
    // Stored uncompressed, so that the run of letters can be found in the archive and one of them
    // changed without altering any size.
    std::string bytes = bundle().file("Questie/big.lua", std::string(5000, 'q'), false).build();
    bytes[bytes.find(std::string(5000, 'q')) + 10] = 'x';
    auto archive = ZipArchive::openMemory(bytes);
    ASSERT_TRUE(archive.ok());
    EXPECT_EQ(message(extractFolders(*archive.value(), addons, kQuestie)),
              "CRC-32 incorrect dans le zip : Questie/big.lua");
    expectUntouched();
}

TEST_F(ExtractFolders, StaleStagingAndBackupFromAnInterruptedRunAreCleared) {
    // Staging has to be emptied before unpacking: whatever remained in it would be moved into
    // place with the new Questie, as the check for leftover.lua shows.
    dir.write("_classic_era_/Interface/AddOns/.tolvarin-new/Questie/leftover.lua", "old staging");
    dir.write("_classic_era_/Interface/AddOns/.tolvarin-old-Questie/Questie.toc", "old backup");
    ASSERT_EQ(message(extract(bundle())), "");
    EXPECT_FALSE(test::exists(addons + "/.tolvarin-new"));
    EXPECT_FALSE(test::exists(addons + "/.tolvarin-old-Questie"));
    EXPECT_FALSE(test::exists(addons + "/Questie/leftover.lua"));
    EXPECT_EQ(test::readAll(addons + "/Questie/Questie.toc"), "## Version: 10.1.2\n");
}

TEST_F(ExtractFolders, FailureMovingTheSecondFolderAsideTakesTheFirstBackOut) {
    // The backup name of a 242-byte folder name is one byte too long for the file system. Under Windows path
    // limits the staged file cannot even be created, so this way of failing exists only natively.
    if (platform::kPathSeparator == '\\')
        GTEST_SKIP() << "Windows path limits stop the extraction before the swap";
    const std::string longName(242, 'L');
    dir.write("_classic_era_/Interface/AddOns/" + longName + "/" + longName.substr(0, 200) + ".toc", "old");
    test::ZipBuilder zip = bundle();
    zip.file(longName + "/new.toc", "new");
    const Status result = extract(zip, {"Questie", longName});
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("renommage de"), std::string::npos) << result.error().message;
    EXPECT_EQ(test::readAll(addons + "/Questie/Questie.toc"), "## Version: 9.0.0\n");
    EXPECT_EQ(test::readAll(addons + "/Questie/old-only.lua"), "stale");
    EXPECT_TRUE(test::exists(addons + "/" + longName + "/" + longName.substr(0, 200) + ".toc"));
    EXPECT_FALSE(test::exists(addons + "/.tolvarin-old-Questie"));
    EXPECT_FALSE(test::exists(addons + "/.tolvarin-new"));
}

TEST_F(ExtractFolders, FailureMovingTheStagedFolderInPutsEveryBackupBack) {
    // A name listed twice: its staged copy is gone after the first swap, so the second swap moves the new
    // folder aside, fails to move the (missing) staged one in, and every folder of the call goes back to its
    // old copy, the one set aside by the first swap of that name included.
    const Status result = extract(bundle(), {"QuestieDB", "Questie", "Questie"});
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("renommage de"), std::string::npos) << result.error().message;
    expectUntouched();
}

// A run killed between setting Questie aside and moving its new copy in leaves the backup as Questie's only
// copy. The next run puts it back before its own swap: when a later folder then cannot go in, the old Questie
// is there again, and no backup is left over.
TEST_F(ExtractFolders, AFolderLeftInItsBackupIsBackWhenALaterFolderCannotGoIn) {
    ASSERT_TRUE(platform::renameFolder(platform::joinPath(addons, "Questie"),
                                       platform::joinPath(addons, ".tolvarin-old-Questie"))
                    .ok());
    test::HeldFiles held;
    held.hold(platform::FileCall::Rename, platform::joinPath(addons, "QuestieDB"));
    const Status result = extract(bundle());
    EXPECT_NE(message(result).find("renommage de"), std::string::npos) << message(result);
    EXPECT_GT(held.heldTries(), 0);
    expectUntouched();
}

// Another program holding a file (Windows: a scanner, an Explorer window) makes renames and removals fail
// for a while. Each call waits up to 2 s; a backup that stays held never blocks the swap.
TEST_F(ExtractFolders, HeldFilesAreWaitedForAndAHeldBackupIsSetAside) {
    using platform::FileCall;
    const std::string questie = platform::joinPath(addons, "Questie");
    const std::string backup = platform::joinPath(addons, ".tolvarin-old-Questie");
    const std::string backupToc = platform::joinPath(backup, "Questie.toc");
    const std::string staged = platform::joinPath(addons, ".tolvarin-new", "Questie");
    // Untouched means that the first rename failed, BackupPutBack that the second did. Both leave
    // the same files behind; they differ in whether the folder was moved away in between.
    enum class Outcome { Replaced, Untouched, BackupPutBack };
    struct Case {
        const char* name;
        bool staleBackup; // a backup of Questie left by an earlier run, with its Questie.toc
        FileCall call;
        std::string path;
        // A small count makes the hold end while the call is still being retried; kForever
        // outlasts the waiting.
        int tries;
        Outcome outcome;
        bool heldBackupLeft; // the backup named without a number is left, marked, with its held file
    };
    const int forever = test::HeldFiles::kForever;
    // A held backup costs nothing but its own removal, so those runs succeed. Holding the current
    // or the staged folder stops a rename the swap cannot do without, so those runs fail. When a
    // stale backup holds the plain name for good, the current folder is set aside under a numbered
    // one.
    const std::vector<Case> cases{
        {"stale backup held briefly", true, FileCall::Remove, backupToc, 3, Outcome::Replaced, false},
        {"stale backup held for good", true, FileCall::Remove, backupToc, forever, Outcome::Replaced, true},
        {"current folder held briefly", false, FileCall::Rename, questie, 5, Outcome::Replaced, false},
        {"current folder held for good", false, FileCall::Rename, questie, forever, Outcome::Untouched,
         false},
        {"new folder held for good", false, FileCall::Rename, staged, forever, Outcome::BackupPutBack, false},
        {"old copy held for good", false, FileCall::Remove, backupToc, forever, Outcome::Replaced, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)platform::removeTree(addons);
        // Called by hand to rebuild the starting tree, since the framework runs it once per test
        // and not per case.
        SetUp();
        if (c.staleBackup)
            dir.write("_classic_era_/Interface/AddOns/.tolvarin-old-Questie/Questie.toc", "older backup");
        test::HeldFiles held;
        // The hold is placed after the files are written, so that it affects the extraction and
        // not the preparation.
        held.hold(c.call, c.path, c.tries);
        const Status result = extract(bundle());
        EXPECT_EQ(result.ok(), c.outcome == Outcome::Replaced) << message(result);
        if (c.outcome == Outcome::Replaced) {
            EXPECT_EQ(test::readAll(addons + "/Questie/Questie.toc"), "## Version: 10.1.2\n");
            EXPECT_FALSE(test::exists(addons + "/Questie/old-only.lua"));
        } else {
            EXPECT_NE(message(result).find("renommage de"), std::string::npos) << message(result);
            // The old version and the file missing from the bundle must both be back, which shows
            // that the original folder returned and not a mixture.
            EXPECT_EQ(test::readAll(addons + "/Questie/Questie.toc"), "## Version: 9.0.0\n");
            EXPECT_EQ(test::readAll(addons + "/Questie/old-only.lua"), "stale");
            // Questie comes first: the swap stops before QuestieDB.
            EXPECT_EQ(test::readAll(addons + "/QuestieDB/QuestieDB.toc"), "## Version: 1.0.0\n");
        }
        // Fails both when a removable backup is left over and when one is missing that the hold
        // should have kept.
        EXPECT_EQ(test::exists(backup), c.heldBackupLeft);
        if (c.heldBackupLeft) {
            // The marker keeps a later restore from taking this partly removed folder for a
            // complete copy.
            EXPECT_TRUE(test::exists(platform::joinPath(backup, ".tolvarin-removing")));
            EXPECT_TRUE(test::exists(backupToc));
        }
        EXPECT_FALSE(test::exists(backup + ".2")); // a numbered backup is removed like any other
        EXPECT_FALSE(test::exists(addons + "/.tolvarin-new"));
    }
}

// A scanner reading the freshly unpacked QuestieDB keeps the system from renaming it: its rename into place
// waits up to 60 s, and when it never goes in, Questie, already swapped in, goes back out too.
TEST_F(ExtractFolders, UnpackedFolderHeldByAScannerGoesInAllOrNothing) {
    using namespace std::chrono_literals;
    const std::string stagedDb = platform::joinPath(addons, ".tolvarin-new", "QuestieDB");
    struct Case {
        const char* name;
        std::chrono::milliseconds held; // 0: held for good
        bool quitting;                  // the program is quitting when the swap starts
        bool installed;
        std::chrono::milliseconds waitedFrom,
            waitedTo; // the pauses reach 1 s: a try within 1 s of the release
    };
    const std::vector<Case> cases{
        {"held 5 s", 5000ms, false, true, 5000ms, 6000ms},
        {"held 60 s: the last try falls at the end", 60000ms, false, true, 60000ms, 60000ms},
        {"held 60.5 s", 60500ms, false, false, 60000ms, 60000ms},
        {"held for good", 0ms, false, false, 60000ms, 60000ms},
        {"held while the program quits", 0ms, true, false, 0ms, 0ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)platform::removeTree(addons);
        SetUp();
        {
            test::HeldFiles held;
            if (c.held == 0ms)
                held.hold(platform::FileCall::Rename, stagedDb);
            else
                held.holdFor(platform::FileCall::Rename, stagedDb, c.held);
            if (c.quitting)
                base::requestQuit();
            const Status result = extract(bundle());
            base::clearQuitRequest();
            EXPECT_EQ(result.ok(), c.installed) << message(result);
            EXPECT_GT(held.heldTries(), 0);
            EXPECT_GE(held.waited(), c.waitedFrom);
            EXPECT_LE(held.waited(), c.waitedTo);
            if (c.installed) {
                EXPECT_EQ(test::readAll(addons + "/Questie/Questie.toc"), "## Version: 10.1.2\n");
                EXPECT_EQ(test::readAll(addons + "/QuestieDB/QuestieDB.toc"), "## Version: 2.3.4\n");
                EXPECT_FALSE(test::exists(addons + "/Questie/old-only.lua"));
            } else {
                EXPECT_NE(message(result).find("renommage de"), std::string::npos) << message(result);
                expectUntouched();
            }
            EXPECT_FALSE(test::exists(addons + "/.tolvarin-new"));
        }
        // Once the scanner lets go, the next run installs both.
        if (!c.installed) {
            clearLeftovers(addons, kQuestie);
            ASSERT_EQ(message(extract(bundle())), "");
            EXPECT_EQ(test::readAll(addons + "/QuestieDB/QuestieDB.toc"), "## Version: 2.3.4\n");
            EXPECT_EQ(test::readAll(addons + "/Questie/Questie.toc"), "## Version: 10.1.2\n");
            EXPECT_EQ(tree(addons).count(".tolvarin-old-Questie/"), 0u);
            EXPECT_EQ(tree(addons).count(".tolvarin-old-QuestieDB/"), 0u);
        }
    }
}

// A backup held for good across runs: each run sets the folder aside under the next free name, and once the
// file is released the leftover clearing takes every backup.
TEST_F(ExtractFolders, BackupHeldAcrossRunsNeverBlocksAndIsReclaimedOnceReleased) {
    const std::string backupToc = platform::joinPath(addons, ".tolvarin-old-Questie", "Questie.toc");
    test::HeldFiles held;
    // The hold lasts until release(), so it spans both extractions.
    held.hold(platform::FileCall::Remove, backupToc);
    // The swap itself succeeds: failing to remove a backup is not reported as an error.
    ASSERT_EQ(message(extract(bundle())), "");
    ASSERT_TRUE(test::exists(backupToc));
    // The next run's copy is set aside as ".2", whose own removal is held too.
    const std::string secondToc = platform::joinPath(addons, ".tolvarin-old-Questie.2", "Questie.toc");
    held.hold(platform::FileCall::Remove, secondToc);
    test::ZipBuilder next;
    // New version numbers let the checks tell the second run's files from the first's.
    next.file("Questie/Questie.toc", "## Version: 10.2.0\n")
        .file("QuestieDB/QuestieDB.toc", "## Version: 2.4.0\n");
    ASSERT_EQ(message(extract(next)), "");
    EXPECT_EQ(test::readAll(addons + "/Questie/Questie.toc"), "## Version: 10.2.0\n");
    // The second backup holds what the first run installed, 10.1.2, while the plain name still
    // holds the older copy.
    EXPECT_EQ(test::readAll(secondToc), "## Version: 10.1.2\n");
    held.release(platform::FileCall::Remove, backupToc);
    held.release(platform::FileCall::Remove, secondToc);
    // The plain and the numbered backup must both go in one pass, although neither was made by the
    // latest call.
    clearLeftovers(addons, kQuestie);
    // Folder keys in tree() end in '/', so the name is looked up with one.
    EXPECT_EQ(tree(addons).count(".tolvarin-old-Questie/"), 0u);
    EXPECT_EQ(tree(addons).count(".tolvarin-old-Questie.2/"), 0u);
}

TEST_F(ExtractFolders, EntryBeyondTheLimitIsCutWithoutError) {
    test::ZipBuilder zip = bundle();
    // One byte past the 200 MiB (209,715,200 bytes) written of an entry.
    zip.file("Questie/huge.bin", std::string(209715201, 'z'));
    ASSERT_EQ(message(extract(zip)), "");
    EXPECT_EQ(fs::file_size(platform::u8path(addons + "/Questie/huge.bin")), 209715200u);
}
} // namespace

} // namespace tolvarin::install
