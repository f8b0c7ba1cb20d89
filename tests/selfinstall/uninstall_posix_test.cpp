// The uninstall's decisions with a stand-in system: real folders in a temporary profile, the in-memory
// registry, and recorded answers, closes and starts.
#include "selfinstall/uninstall.h"

#include "self_fixture.h"
#include "selfinstall/ensure_installed.h"

#include "platform/files/user_folders.h"
#include "platform/files/working_folder.h"
#include "platform/processes/window_close.h"
#include "platform/registry/registry.h"
#include "selfinstall/autostart.h"
#include "selfinstall/folder_remover.h"
#include "selfinstall/uninstall_entry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

namespace mem = platform::memory_registry;
using platform::RegistryHive;

namespace {
constexpr auto kHive = RegistryHive::CurrentUser;

// A complete installed program for uninstall() to work on: registry values, shortcuts, data and
// executable, each with a neighbour that must survive where one matters. The callbacks capture the
// fixture and read answer, closeOutcome and removerStarts when they are called, so a test can set
// these at any time before uninstall(). What the callbacks saw is collected in asked, told and
// events.
struct UninstallFixture : ::testing::Test {
    UninstallFixture() {
        mem::reset();
        mem::setValue(kHive, std::string(kRunKey), "Tolvarin", {mem::ValueType::Sz, "\"C:\\T.exe\""});
        // Shares the key with the program's own value, to show that removal goes by value name and
        // does not take the whole key.
        mem::setValue(kHive, std::string(kRunKey), "OtherProgram", {mem::ValueType::Sz, "other.exe"});
        // The length is given because the data contains zero bytes: built from the literal alone,
        // the string would end after its first byte.
        mem::setValue(kHive, std::string(kStartupApprovedKey), "Tolvarin",
                      {mem::ValueType::Binary, std::string("\3\0\0\0", 4)});
        writeUninstallEntry(uninstallEntryValues("C:\\T.exe", "C:\\", "0.4.4", 1));
        desktopLink = profile.write("Desktop/Tolvarin.lnk", "link");
        otherDesktopFile = profile.write("Desktop/notes.txt", "the player's");
        startLink = profile.write("Programs/Tolvarin/Tolvarin.lnk", "link");
        // Also serves as the marker for the order of steps: closeRunningCopy looks whether this
        // file is still there.
        profile.write("Data/Tolvarin/state.json", "{}");
        profile.write("Data/Tolvarin/app.log", "log");
        profile.write("Local/Programs/Tolvarin/TolvarinApp.exe", "exe");

        // Title and text are joined with "|" so that one comparison of the list checks both, along
        // with the number of questions.
        system.ask = [this](std::string_view title, std::string_view text) {
            asked.emplace_back(std::string(title) + "|" + std::string(text));
            return answer;
        };
        system.tell = [this](std::string_view title, std::string_view text) {
            told.emplace_back(std::string(title) + "|" + std::string(text));
        };
        system.closeRunningCopy = [this] {
            // The running copy is asked to close before anything of it goes.
            events.push_back(test::exists(profile.sub("Data/Tolvarin/state.json")) ? "close before removal"
                                                                                   : "close after removal");
            return closeOutcome;
        };
        // Only records the request and deletes nothing, which is why tests can expect the install
        // folder to be there after a successful uninstall. Returning the error is what sends
        // uninstall() to its RunOnce fallback.
        system.startFolderRemover = [this](const std::string& folder) -> Status {
            events.push_back("remover " + folder);
            if (!removerStarts)
                return Error{"démarrage refusé"};
            return {};
        };
        system.desktopFolder = profile.sub("Desktop");
        system.programsFolder = profile.sub("Programs");
        system.dataFolder = profile.sub("Data/Tolvarin");
        system.installFolder = profile.sub("Local/Programs/Tolvarin");
    }
    ~UninstallFixture() override { mem::reset(); }

    static bool runValue() { return mem::value(kHive, std::string(kRunKey), "Tolvarin").has_value(); }
    // The value that leaves the folder's removal to the next logon; empty as long as that fallback
    // was not needed.
    static std::optional<mem::Value> runOnce() {
        return mem::value(kHive, std::string(kRunOnceKey), "Tolvarin");
    }

    // Accents, a typographic apostrophe, spaces and characters with a special meaning to the
    // Windows command shell, so that path handling is tried with more than plain ASCII.
    test::TempDir profile{"Hélène O’Brien & 100% ^!"};
    UninstallSystem system;
    bool answer = true;
    bool removerStarts = true;
    platform::CloseOutcome closeOutcome = platform::CloseOutcome::Ended;
    std::vector<std::string> asked;
    std::vector<std::string> told;
    std::vector<std::string> events;
    std::string desktopLink, otherDesktopFile, startLink;
};
} // namespace

// Both languages run on the same fixture, one after the other. That works because a declined
// uninstall leaves everything as it was, which the checks after the loop confirm.
TEST_F(UninstallFixture, NoChangesNothing) {
    answer = false;
    for (const core::Language language : {core::Language::English, core::Language::French}) {
        system.language = language;
        EXPECT_EQ(uninstall(system), UninstallOutcome::Declined);
    }
    EXPECT_EQ(asked,
              (std::vector<std::string>{
                  "Tolvarin|Uninstall Tolvarin? The program, its shortcuts and its start with Windows will "
                  "be removed. The addons installed in the game stay in place.",
                  "Tolvarin|Désinstaller Tolvarin ? Le programme, ses raccourcis et son lancement avec "
                  "Windows seront supprimés. Les addons installés dans le jeu restent en place."}));
    EXPECT_TRUE(events.empty()) << "nothing closed, nothing started";
    EXPECT_TRUE(runValue());
    EXPECT_TRUE(mem::value(kHive, std::string(kStartupApprovedKey), "Tolvarin"));
    // Compares the full entry with what the fixture wrote, so a partly removed or rewritten entry
    // fails too.
    EXPECT_TRUE(uninstallEntryMatches(uninstallEntryValues("C:\\T.exe", "C:\\", "0.4.4", 1)));
    EXPECT_TRUE(test::exists(desktopLink));
    EXPECT_TRUE(test::exists(startLink));
    EXPECT_TRUE(test::exists(profile.sub("Data/Tolvarin/app.log")));
}

TEST_F(UninstallFixture, YesClosesTheRunningCopyThenRemovesEverythingOfTheProgram) {
    EXPECT_EQ(uninstall(system), UninstallOutcome::Removed);
    // The exact list fixes the order: the close comes while the data is still there, and the
    // remover is started once, for the install folder.
    EXPECT_EQ(events, (std::vector<std::string>{"close before removal", "remover " + system.installFolder}));
    EXPECT_FALSE(runValue());
    EXPECT_TRUE(mem::value(kHive, std::string(kRunKey), "OtherProgram")) << "other programs keep theirs";
    EXPECT_FALSE(mem::value(kHive, std::string(kStartupApprovedKey), "Tolvarin"));
    EXPECT_FALSE(mem::value(kHive, std::string(kUninstallKey), "DisplayName"));
    EXPECT_FALSE(test::exists(desktopLink));
    EXPECT_TRUE(test::exists(otherDesktopFile));
    EXPECT_FALSE(test::exists(profile.sub("Programs/Tolvarin"))) << "the Start menu folder the script made";
    EXPECT_TRUE(test::exists(profile.sub("Programs")));
    EXPECT_FALSE(test::exists(system.dataFolder));
    EXPECT_TRUE(test::exists(profile.sub("Data")));
    EXPECT_TRUE(test::exists(system.installFolder)) << "left to the command that runs after this process";
    EXPECT_FALSE(runOnce()) << "no fallback when the command started";
}

// The refusal to close comes after the user said yes but before the first removal, so the second
// language finds the same state as the first.
TEST_F(UninstallFixture, ACopyThatStaysRunningLeavesEverythingAndSaysSo) {
    closeOutcome = platform::CloseOutcome::StillRunning;
    for (const core::Language language : {core::Language::English, core::Language::French}) {
        system.language = language;
        EXPECT_EQ(uninstall(system), UninstallOutcome::StillRunning);
    }
    EXPECT_EQ(told,
              (std::vector<std::string>{
                  "Tolvarin|Tolvarin is still running: quit it from its icon, then run the uninstall again.",
                  "Tolvarin|Tolvarin est encore en cours d'exécution : quittez-le depuis son icône, puis "
                  "relancez la désinstallation."}));
    // One close for each pass of the loop, and the second still sees state.json, so the first pass
    // removed no data.
    EXPECT_EQ(events, (std::vector<std::string>{"close before removal", "close before removal"}))
        << "no remover started";
    EXPECT_TRUE(runValue());
    EXPECT_TRUE(mem::value(kHive, std::string(kStartupApprovedKey), "Tolvarin"));
    EXPECT_TRUE(uninstallEntryMatches(uninstallEntryValues("C:\\T.exe", "C:\\", "0.4.4", 1)));
    EXPECT_TRUE(test::exists(desktopLink));
    EXPECT_TRUE(test::exists(startLink));
    EXPECT_TRUE(test::exists(profile.sub("Data/Tolvarin/state.json")));
    EXPECT_FALSE(runOnce());
}

// Finding no copy to close counts like a copy that ended: no message is shown and the removal goes
// ahead.
TEST_F(UninstallFixture, NoRunningCopyIsNoObstacle) {
    closeOutcome = platform::CloseOutcome::NoneFound;
    EXPECT_EQ(uninstall(system), UninstallOutcome::Removed);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(runValue());
    EXPECT_EQ(events.back(), "remover " + system.installFolder);
}

TEST_F(UninstallFixture, ALinkedInstallFolderIsNotEntered) {
    test::TempDir elsewhere{"elsewhere"};
    const std::string exe = elsewhere.write("TolvarinApp.exe", "exe");
    const std::string link = profile.sub("Local/Programs/Linked");
    std::filesystem::create_directory_symlink(elsewhere.path(), link);
    // The second pass would make a started remover fail. RunOnce must stay empty even then, since
    // a linked folder gets neither the command nor its fallback.
    for (const bool removerStarted : {true, false}) {
        removerStarts = removerStarted;
        system.installFolder = link;
        EXPECT_EQ(uninstall(system), UninstallOutcome::Removed);
        EXPECT_FALSE(runOnce());
    }
    // Only the count is compared because the texts differ: the first pass removes the data folder,
    // so the second close is recorded as "close after removal".
    EXPECT_EQ(events.size(), 2u) << "two closes, no remover for a link";
    EXPECT_TRUE(test::exists(exe));
}

// The counterpart of the full removal, where the emptied Start menu folder disappears: with a
// foreign file in it, only the shortcut goes and the folder stays.
TEST_F(UninstallFixture, KeepsWhatThePlayerPutInTheStartMenuFolder) {
    const std::string own = profile.write("Programs/Tolvarin/mine.txt", "the player's");
    EXPECT_EQ(uninstall(system), UninstallOutcome::Removed);
    EXPECT_FALSE(test::exists(startLink));
    EXPECT_TRUE(test::exists(own));
}

TEST_F(UninstallFixture, MissingPiecesAreSkippedSilently) {
    mem::reset();
    test::TempDir empty{"empty"};
    system.desktopFolder = "";
    system.programsFolder = empty.path();
    system.dataFolder = empty.sub("none");
    EXPECT_EQ(uninstall(system), UninstallOutcome::Removed);
    // The close and the remover: the install folder is still the fixture's, so its removal is
    // requested although the other pieces are missing.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(test::exists(desktopLink)) << "an unknown desktop folder is not guessed";
}

TEST_F(UninstallFixture, RelativeFoldersAreLeftAlone) {
    // Without APPDATA or LOCALAPPDATA the folders would be relative to wherever this process runs.
    test::TempDir here{"here"};
    // Lies exactly where the relative data folder "Tolvarin" would lead from the current folder
    // set below, so it would be lost if that path were used.
    const std::string kept = here.write("Tolvarin/notes.txt", "not the program's");
    const std::string before = platform::currentFolder();
    // The current folder belongs to the whole process and must be put back before the temporary
    // folder goes. Between the two changes there is only an EXPECT, so a failed check still
    // reaches the restore.
    ASSERT_TRUE(platform::setCurrentFolder(here.path()).ok());
    system.dataFolder = "Tolvarin";
    system.installFolder = "Programs/Tolvarin";
    EXPECT_EQ(uninstall(system), UninstallOutcome::Removed);
    ASSERT_TRUE(platform::setCurrentFolder(before).ok());
    EXPECT_TRUE(test::exists(kept));
    // No remover for a relative install folder, and no RunOnce value in its place.
    EXPECT_EQ(events, std::vector<std::string>{"close before removal"});
    EXPECT_FALSE(runOnce());
}

TEST_F(UninstallFixture, ACommandThatDoesNotStartLeavesTheFolderToTheNextLogon) {
    removerStarts = false;
    system.installFolder = profile.sub("Local/Programs/Tolvarin");
    EXPECT_EQ(uninstall(system), UninstallOutcome::Removed);
    const auto value = runOnce();
    // Ends the test here when the value is missing, since the next lines dereference it.
    ASSERT_TRUE(value);
    // REG_EXPAND_SZ is the registry type for text whose environment variable references are
    // expanded on use; a plain string would leave them as they are.
    EXPECT_EQ(value->type, mem::ValueType::ExpandSz);
    EXPECT_EQ(value->data, nextLogonRemoverCommand());
    EXPECT_TRUE(test::exists(system.installFolder)) << "nothing of the folder goes while this process runs";
}

// Uninstalled with the folder's removal left to the next logon, then installed again before it: the new
// install cancels that removal. Only a self-install does; handing over to an installed copy does not.
TEST(UninstallCommands, AReinstallBeforeTheNextLogonIsNotRemovedThen) {
    for (const bool reinstall : {true, false}) {
        SCOPED_TRACE(reinstall ? "reinstall" : "hand over");
        mem::reset();
        mem::setValue(kHive, std::string(kRunOnceKey), "Tolvarin",
                      {mem::ValueType::ExpandSz, nextLogonRemoverCommand()});
        mem::setValue(kHive, std::string(kRunOnceKey), "OtherProgram", {mem::ValueType::Sz, "other.exe"});
        SelfFixture f;
        f.runFrom("Downloads/TolvarinApp.exe", "build");
        // The hand-over case: the installed copy has the same content as the one being run and its
        // version is recorded, so ensureInstalled() has nothing to install and must leave the
        // pending removal alone.
        if (!reinstall) {
            f.profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe", "build");
            f.setRecorded("0.4.4");
        }
        EXPECT_TRUE(ensureInstalled(*f.app, f.system));
        // Gone after a reinstall, still there after a hand-over.
        EXPECT_EQ(mem::value(kHive, std::string(kRunOnceKey), "Tolvarin").has_value(), !reinstall);
        EXPECT_TRUE(mem::value(kHive, std::string(kRunOnceKey), "OtherProgram"));
    }
    // This test has no registry fixture of its own, so it clears up for the tests that follow.
    mem::reset();
}

} // namespace tolvarin::selfinstall
