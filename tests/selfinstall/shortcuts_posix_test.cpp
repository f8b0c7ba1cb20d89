// The shortcuts through the POSIX build's in-memory shell links: what each link holds, where it goes, and a
// refused write, which leaves shortcutsDone unset until a later start makes them.
#include "selfinstall/shortcuts.h"

#include "platform/shell/shell_link.h"
#include "self_fixture.h"
#include "selfinstall/ensure_installed.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

namespace links = platform::memory_shell_links;

namespace {
// The links are kept outside the fixture, in process-wide memory, so they are cleared both before
// and after each test. The member order matters: the folders and link paths are initialised from
// profile, which has to be constructed first.
struct ShortcutsFixture : ::testing::Test {
    ShortcutsFixture() { links::reset(); }
    ~ShortcutsFixture() override { links::reset(); }

    // The profile's name holds what a script literal would have had to quote: accents, an apostrophe and
    // typographic quotes.
    test::TempDir profile{"Hélène O'Brien \u2018\u2019\u201A\u201B \u201C\u201D"};
    ShortcutFolders folders{profile.sub("Desktop"), profile.sub("Start Menu/Programs")};
    std::string desktopLink = profile.sub("Desktop/Tolvarin.lnk");
    std::string startLink = profile.sub("Start Menu/Programs/Tolvarin/Tolvarin.lnk");
};

// The exe serves as both target and icon. The ASSERT guards the dereferences below it, but it only
// leaves this helper: the calling test goes on.
void expectLinkTo(const std::string& linkPath, const std::string& exe, const std::string& folder) {
    const std::optional<platform::ShellLink> link = links::link(linkPath);
    ASSERT_TRUE(link) << linkPath;
    EXPECT_EQ(link->target, exe);
    EXPECT_EQ(link->workingFolder, folder);
    EXPECT_EQ(link->iconFile, exe);
    EXPECT_EQ(link->iconIndex, 0);
    EXPECT_EQ(link->description, "Tolvarin : routes WoW Forever, mises à jour automatiques");
}
} // namespace

TEST_F(ShortcutsFixture, BothLinksPointToTheExeInItsFolder) {
    const std::string folder = profile.sub("AppData/Local/Programs/Tolvarin");
    // Written first with another exe name, so that the checks below fail if an existing link is
    // kept.
    ASSERT_TRUE(createShortcuts(folder + "/Old.exe", folders).ok());
    ASSERT_TRUE(createShortcuts(folder + "/TolvarinApp.exe", folders).ok());
    // The second write replaced the first.
    expectLinkTo(desktopLink, folder + "/TolvarinApp.exe", folder);
    expectLinkTo(startLink, folder + "/TolvarinApp.exe", folder);
    // The links exist only in memory, but this folder is looked for on disk.
    EXPECT_TRUE(test::exists(profile.sub("Start Menu/Programs/Tolvarin"))) << "its Start menu folder is made";
}

// Each case blocks one link, by a refused write or an empty folder path, and expects a failed
// status with the other link present. For "desktop refused", desktopLink is absent and startLink
// is there.
TEST_F(ShortcutsFixture, AFailureIsReportedAndTheOtherLinkStillMade) {
    struct Case {
        const char* name;
        bool refuseDesktop, refuseStartMenu, unknownDesktop, unknownPrograms;
    };
    const Case cases[] = {
        {"desktop refused", true, false, false, false},
        {"Start menu refused", false, true, false, false},
        {"desktop unknown", false, false, true, false},
        {"Programs unknown", false, false, false, true},
    };
    const std::string exe = profile.sub("Programs/Tolvarin/TolvarinApp.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        links::reset();
        // The callback holds a reference to the current case, so it is set again on each pass.
        links::failWrites([&](const std::string& path) {
            return (c.refuseDesktop && path == desktopLink) || (c.refuseStartMenu && path == startLink);
        });
        // A copy, so that a folder cleared for one case is back for the next.
        ShortcutFolders where = folders;
        if (c.unknownDesktop)
            where.desktop.clear();
        if (c.unknownPrograms)
            where.programs.clear();
        EXPECT_FALSE(createShortcuts(exe, where).ok());
        EXPECT_EQ(links::link(desktopLink).has_value(), !c.refuseDesktop && !c.unknownDesktop);
        EXPECT_EQ(links::link(startLink).has_value(), !c.refuseStartMenu && !c.unknownPrograms);
    }
}

// Three starts in a row: the downloaded copy installs itself and returns true, then the installed
// copy returns false twice, first with the Start menu link still refused, then with writes
// accepted.
TEST_F(ShortcutsFixture, ARefusedLinkLeavesShortcutsDoneUnsetAndIsMadeAtALaterStart) {
    SelfFixture f;
    // Replaces the fixture's recording stub with the real function. The links go to this test's
    // profile, while the exe is installed in the profile of f, a separate folder.
    f.system.createShortcuts = [&](const std::string& exe) { return createShortcuts(exe, folders); };
    f.runFrom("Downloads/TolvarinApp.exe", "build");
    links::failWrites([&](const std::string& path) { return path == startLink; });
    EXPECT_TRUE(ensureInstalled(*f.app, f.system));
    EXPECT_EQ(f.savedState().InstalledVersion, "0.4.4") << "the install itself went on";
    // Read back from state.json rather than from memory, since a later start has only the saved
    // flag to go by.
    EXPECT_FALSE(f.savedState().ShortcutsDone);
    EXPECT_EQ(f.logLines().size(), 1u) << "only the install line: shortcut failures are not logged";

    // The installed copy's starts: still refused, then accepted.
    f.runInstalled("build");
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_FALSE(f.savedState().ShortcutsDone);
    // Lifts the refusal; nothing else changes before the next start, so the unset flag alone must
    // bring the retry.
    links::failWrites(nullptr);
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_TRUE(f.savedState().ShortcutsDone);
    const std::string folder = installDir();
    // Both links must now name the installed exe, not the copy in Downloads that ran first.
    expectLinkTo(startLink, installedExe(), folder);
    expectLinkTo(desktopLink, installedExe(), folder);
    EXPECT_EQ(f.logLines().size(), 1u);
}

} // namespace tolvarin::selfinstall
