// The self-install's decisions: run in place, hand over to the installed copy, or install and hand over.
#include "selfinstall/ensure_installed.h"

#include "platform/os/paths.h"
#include "self_fixture.h"
#include "support/held_files.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

namespace {
// Runs ensureInstalled against a fixture that records what it asks of the system: starts,
// shortcuts, Run value changes, Settings entries and changes of the current folder. A true result
// means the installed copy was started and takes over; false means this process runs on in place.
// A copy running from elsewhere compares its version with the recorded one, then either starts the
// installed copy or replaces it first. Each test sets the environment, the running path and the
// recorded version before the call, then checks files, recorded calls, saved state and log lines.
const std::string kInstalledLine =
    "app installée dans %s (raccourcis Bureau + menu Démarrer, lancement avec Windows)";

// Compares the end only, so whatever the log puts before the message does not matter. An empty
// list gives false.
bool anyLineEndsWith(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.ends_with(text))
            return true;
    return false;
}
} // namespace

// From elsewhere: which runs install, which hand over. The running copy is 0.4.4.
TEST(EnsureInstalled, DecidesBetweenInstallingAndHandingOver) {
    struct Case {
        const char* name;
        bool installedExists;
        const char* recorded;
        bool startWorks;
        bool expectInstall;
        bool expectResult;
    };
    // Versions compare part by part as numbers: 0.4.10 is newer than the running 0.4.4 because 10
    // is above 4, though as text it would sort lower. An equal or newer record hands over; an
    // older or empty record, or a missing executable, installs.
    const Case cases[] = {
        {"same version", true, "0.4.4", true, false, true},
        {"recorded newer", true, "0.4.5", true, false, true},
        {"0.4.4 against 0.4.10", true, "0.4.10", true, false, true},
        {"recorded older", true, "0.4.3", true, true, true},
        {"recorded 0.4.1", true, "0.4.1", true, true, true},
        {"missing installed executable", false, "0.4.4", true, true, true},
        {"empty recorded version", true, "", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelfFixture f;
        // The running and installed files get different contents, so the bytes under the installed
        // name show later whether it was replaced.
        f.runFrom("Downloads/TolvarinApp.exe", "new build");
        if (c.installedExists)
            f.profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe", "old build");
        f.setRecorded(c.recorded);
        f.startWorks = c.startWorks;

        EXPECT_EQ(ensureInstalled(*f.app, f.system), c.expectResult);

        const std::string installed = installedExe();
        EXPECT_EQ(test::readAll(installed), c.expectInstall ? "new build" : "old build");
        EXPECT_FALSE(test::exists(installed + ".new"));
        // The replaced copy is set aside, not deleted, so ".old" appears exactly when an install
        // found a copy there; a first install has nothing to set aside.
        EXPECT_EQ(test::exists(installed + ".old"), c.expectInstall && c.installedExists);
        ASSERT_FALSE(f.starts.empty());
        for (const std::string& started : f.starts)
            EXPECT_EQ(started, installed);
        // A plain hand-over starts the installed copy once and touches nothing else: no shortcuts,
        // no Run value, no entry, no log line.
        if (!c.expectInstall) {
            EXPECT_EQ(f.starts.size(), 1u);
            EXPECT_TRUE(f.shortcuts.empty());
            EXPECT_TRUE(f.autostart.empty());
            EXPECT_TRUE(f.entries.empty()) << "the installed copy refreshes its own entry";
            EXPECT_TRUE(f.logLines().empty());
            continue;
        }
        EXPECT_EQ(f.shortcuts, std::vector<std::string>{installed});
        EXPECT_EQ(f.entries, std::vector<std::string>{installed});
        // The fixture notes each Run value change as "on" or "off" followed by the path, in the
        // order of the calls.
        EXPECT_EQ(f.autostart, std::vector<std::string>{"on " + installed});
        EXPECT_TRUE(f.folders.empty()) << "a process that hands over keeps its folder for its last moment";
        const core::State saved = f.savedState();
        // This record is what the next run from elsewhere compares itself with, so starting the
        // same 0.4.4 build again only hands over.
        EXPECT_EQ(saved.InstalledVersion, "0.4.4");
        EXPECT_TRUE(saved.WelcomePending);
        EXPECT_TRUE(saved.ShortcutsDone);
        const std::vector<std::string> lines = f.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].find(base::format(kInstalledLine, installDir())) != std::string::npos)
            << lines[0];
    }
}

// A fresh copy that does not stay up (blocked by the system or an antivirus, removed, damaged) is never
// left as the installed program: the previous copy goes back, or on a first install the Run value goes. This
// process logs why and runs on in place.
TEST(EnsureInstalled, ANewCopyThatDoesNotStartIsUndone) {
    struct Case {
        const char* name;
        bool installedExists;
        const char* recorded;
        const char* expectInstalled; // what is left under the installed name
        // The Run value is taken back only when no earlier copy is there for it to start.
        bool expectAutostartOff;
    };
    // On a first install nothing was set aside, so the new build stays on disk under the installed
    // name, but without a Run value or a recorded version.
    const Case cases[] = {
        {"over an older copy", true, "0.4.3", "old build", false},
        // The installed copy of the same version does not start either: installing over it is tried, then
        // undone.
        {"over a copy that does not start", true, "0.4.4", "old build", false},
        {"first install", false, "", "new build", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelfFixture f;
        f.runFrom("Downloads/TolvarinApp.exe", "new build");
        if (c.installedExists)
            f.profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe", "old build");
        f.setRecorded(c.recorded);
        // Makes the fixture's start fail; its reason, "démarrage refusé", comes back in the second
        // log line below.
        f.startWorks = false;

        EXPECT_FALSE(ensureInstalled(*f.app, f.system));

        const std::string installed = installedExe();
        EXPECT_EQ(test::readAll(installed), c.expectInstalled);
        // With an earlier copy, ".old" is gone because it was moved back under the installed name.
        EXPECT_FALSE(test::exists(installed + ".old"));
        EXPECT_FALSE(test::exists(installed + ".new"));
        // The Run value is written before the start is tried, so "on" is recorded even though the
        // install is undone. With an earlier copy restored to the same path, the value stays valid
        // and no "off" follows.
        std::vector<std::string> autostart = {"on " + installed};
        if (c.expectAutostartOff)
            autostart.push_back("off " + installed);
        EXPECT_EQ(f.autostart, autostart);
        EXPECT_TRUE(f.entries.empty()) << "no Settings > Apps entry for a copy that does not run";
        const core::State saved = f.savedState();
        // The record must keep its earlier value. If it said 0.4.4 while the restored file was the
        // 0.4.3 build, the next run of 0.4.4 would take the versions as equal and hand over to the
        // older program.
        EXPECT_EQ(saved.InstalledVersion, c.recorded);
        EXPECT_FALSE(saved.WelcomePending) << "no greeting for an install that was undone";
        const std::vector<std::string> lines = f.logLines();
        // The install is logged as done before the start is tried, so a refused start leaves two
        // lines: the success, then the failure.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("lancement avec Windows)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("installation de l'app impossible : démarrage refusé"), std::string::npos)
            << lines[1];
        EXPECT_EQ(f.folders, std::vector<std::string>{platform::resolvedPath(f.profile.sub("Downloads"))})
            << "runs on in its own folder";
    }
}

// The variable stops the install before any file, shortcut, start or log line, but the process
// still moves to the folder of its own executable.
TEST(EnsureInstalled, NoInstallRunsInPlace) {
    SelfFixture f;
    f.env.set("TOLVARIN_NO_INSTALL", "1");
    f.runFrom("Downloads/TolvarinApp.exe", "build");
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_FALSE(test::exists(installedExe()));
    EXPECT_TRUE(f.starts.empty());
    EXPECT_TRUE(f.shortcuts.empty());
    EXPECT_TRUE(f.logLines().empty());
    EXPECT_EQ(f.folders, std::vector<std::string>{platform::resolvedPath(f.profile.sub("Downloads"))});
}

// Without LOCALAPPDATA the install folder is relative: it names the install only from the current folder,
// which must then stay as it is.
TEST(EnsureInstalled, ARelativeInstallFolderKeepsTheCurrentFolder) {
    SelfFixture f;
    // An empty value leaves installDir() as the relative Programs/Tolvarin, whose meaning depends
    // on the current folder.
    f.env.set("LOCALAPPDATA", "");
    // Keeps the test from installing into the real current folder. The step that changes folder is
    // still reached with this variable set, as the NoInstallRunsInPlace test shows, so an empty
    // list here is down to the relative path.
    f.env.set("TOLVARIN_NO_INSTALL", "1");
    f.runFrom("Downloads/TolvarinApp.exe", "build");
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_TRUE(f.folders.empty());
}

TEST(EnsureInstalled, ASystemWithoutSelfInstallRunsInPlace) {
    SelfFixture f;
    // The same outcome as with TOLVARIN_NO_INSTALL, but decided by the system description, so the
    // test sets no variable.
    f.system.selfManaged = false;
    f.runFrom("Downloads/TolvarinApp.exe", "build");
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_FALSE(test::exists(installedExe()));
    EXPECT_TRUE(f.starts.empty());
}

// The installed copy has nothing to copy or start. It replaces the older recorded version with its
// own, refreshes its entry at each start, and tries the shortcuts until they have succeeded once.
TEST(EnsureInstalled, TheInstalledCopyRecordsItselfAndRetriesShortcuts) {
    SelfFixture f;
    f.runInstalled("build");
    f.setRecorded("0.4.3");
    f.shortcutsWork = false;
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_EQ(f.savedState().InstalledVersion, "0.4.4");
    // A failed attempt leaves the flag unset, which makes the next start try again; the version is
    // recorded all the same.
    EXPECT_FALSE(f.savedState().ShortcutsDone);
    EXPECT_EQ(f.shortcuts.size(), 1u);

    f.shortcutsWork = true;
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_TRUE(f.savedState().ShortcutsDone);
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    // Three starts make two attempts: the first fails, the second succeeds and sets the flag, the
    // third skips them.
    EXPECT_EQ(f.shortcuts.size(), 2u) << "done shortcuts are not made again";
    EXPECT_EQ(f.entries, std::vector<std::string>(3, installedExe()))
        << "the entry is refreshed at each start (it writes only what differs)";
    EXPECT_TRUE(f.starts.empty());
    EXPECT_TRUE(f.logLines().empty());
    EXPECT_EQ(f.folders, std::vector<std::string>(3, platform::resolvedPath(installDir())))
        << "the installed copy runs in its folder";
}

// The install folder reached through a link: the running path is resolved, the installed one is written as
// LOCALAPPDATA says. The installed copy must still find itself and never start itself.
TEST(EnsureInstalled, TheInstalledCopyRecognisesItselfThroughALinkedFolder) {
    SelfFixture f;
    f.runInstalled("build");
    f.setRecorded("0.4.4");
    const std::string linked = f.profile.sub("LinkedLocal");
    std::error_code ec;
    fs::create_directory_symlink(platform::u8path(f.profile.sub("AppData/Local")), platform::u8path(linked),
                                 ec);
    // The system may refuse to create a folder link, as Windows does without the needed privilege,
    // so the test is skipped instead of failing.
    if (ec)
        GTEST_SKIP() << "no folder link here: " << ec.message();
    // Changed only after runInstalled, so the running path keeps its direct spelling while
    // installedExe() now goes through the link.
    f.env.set("LOCALAPPDATA", linked);
    // With equal spellings the test would pass without the link being resolved at all.
    ASSERT_NE(f.running, installedExe());

    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_TRUE(f.starts.empty());
    EXPECT_TRUE(f.logLines().empty());
}

// An empty running path gives nothing to copy from, so the call logs one line, starts nothing,
// creates no installed file and lets the process run on.
TEST(EnsureInstalled, AnUnreadableRunningExecutableLogsAndStays) {
    SelfFixture f;
    f.running.clear(); // currentExe could not be resolved
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    const std::vector<std::string> lines = f.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("installation de l'app impossible : "), std::string::npos) << lines[0];
    EXPECT_TRUE(f.starts.empty());
    EXPECT_FALSE(test::exists(installedExe()));
}

TEST(EnsureInstalled, AFailedCopyKeepsThePreviousInstall) {
    SelfFixture f;
    f.runFrom("Downloads/TolvarinApp.exe", "new build");
    f.profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe", "old build");
    f.setRecorded("0.4.3");
    // A ".new" left by an earlier run stays held: the bytes cannot be written.
    const std::string fresh =
        f.profile.write("AppData/Local/Programs/Tolvarin/TolvarinApp.exe.new", "earlier");
    test::HeldFiles held;
    // Blocking the removal is enough: the stale ".new" must go before a fresh one is written, so
    // the install stops before the copy under the installed name has moved.
    held.hold(platform::FileCall::Remove, fresh);
    EXPECT_FALSE(ensureInstalled(*f.app, f.system));
    EXPECT_EQ(test::readAll(fresh), "earlier");
    EXPECT_EQ(test::readAll(installedExe()), "old build");
    EXPECT_TRUE(f.starts.empty());
    const std::vector<std::string> lines = f.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("installation de l'app impossible : "), std::string::npos) << lines[0];
    // The success line comes after the copy, so a failed copy must leave the failure line alone in
    // the log.
    EXPECT_FALSE(anyLineEndsWith(lines, "lancement avec Windows)"));
}

} // namespace tolvarin::selfinstall
