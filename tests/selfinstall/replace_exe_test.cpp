// The executable's replacement through ".new" and ".old", the copies set aside, and putting one back.
#include "selfinstall/replace_exe.h"

#include "support/held_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvarin::selfinstall {

// What is left beside the name after one replacement, from the side files found before it.
TEST(ReplaceExecutable, SetsTheOldCopyAsideAndClearsEarlierOnes) {
    struct Case {
        const char* name;
        bool target;                          // a copy under the name before
        std::vector<std::string> sidesBefore; // side files present before, each holding its own name
        std::vector<std::string> sidesAfter;  // side files present after
    };
    const Case cases[] = {
        {"first install", false, {}, {}},
        {"over a copy", true, {}, {".old"}},
        {"over a copy with a previous .old", true, {".old"}, {".old"}},
        // A ".new" left by an interrupted run is replaced; numbered copies set aside earlier go; names that
        // only look alike stay.
        {"leftovers",
         true,
         {".new", ".old", ".old.2", ".old.13", ".old.x", ".old.2x"},
         {".old", ".old.x", ".old.2x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("replace-é");
        const std::string target = dir.sub("Tolvarin/TolvarinApp.exe");
        dir.mkdir("Tolvarin");
        if (c.target)
            dir.write("Tolvarin/TolvarinApp.exe", "running build");
        for (const std::string& side : c.sidesBefore)
            dir.write("Tolvarin/TolvarinApp.exe" + side, side);

        const Result<std::string> aside = replaceExecutable(target, "new build");

        ASSERT_TRUE(aside.ok()) << aside.error().message;
        EXPECT_EQ(test::readAll(target), "new build");
        EXPECT_EQ(aside.value(), c.target ? target + ".old" : "");
        for (const char* side : {".new", ".old", ".old.2", ".old.13", ".old.x", ".old.2x"}) {
            const bool kept = std::find(c.sidesAfter.begin(), c.sidesAfter.end(), side) != c.sidesAfter.end();
            EXPECT_EQ(test::exists(target + side), kept) << side;
        }
        if (c.target) {
            EXPECT_EQ(test::readAll(target + ".old"), "running build");
        }
    }
}

// Files that another program holds (a scanner for a moment, an older copy running from ".old" for good): a
// short hold is waited out; ".old" held for good makes the copy go aside under the next free number; a held
// ".new" or a name that cannot move fails before anything has changed, and a failure after the first move
// puts the copy back.
TEST(ReplaceExecutable, HeldFiles) {
    using platform::FileCall;
    struct Hold {
        FileCall call;
        const char* side; // the held path: the name itself ("") or a side file
        int tries;
    };
    struct Case {
        const char* name;
        std::vector<std::string> sidesBefore;
        std::vector<Hold> holds;
        const char* expectAside; // the side the old copy went to; nullptr: the replacement failed
        std::vector<std::string> sidesAfter;
    };
    constexpr int forever = test::HeldFiles::kForever;
    const Case cases[] = {
        {".old held a moment", {".old"}, {{FileCall::Remove, ".old", 3}}, ".old", {".old"}},
        {".old held for good", {".old"}, {{FileCall::Remove, ".old", forever}}, ".old.2", {".old", ".old.2"}},
        {".old and .old.2 held for good",
         {".old", ".old.2"},
         {{FileCall::Remove, ".old", forever}, {FileCall::Remove, ".old.2", forever}},
         ".old.3",
         {".old", ".old.2", ".old.3"}},
        {".new held a moment", {".new"}, {{FileCall::Remove, ".new", 3}}, ".old", {".old"}},
        {".new held for good", {".new"}, {{FileCall::Remove, ".new", forever}}, nullptr, {".new"}},
        {"the name held for good", {}, {{FileCall::Rename, "", forever}}, nullptr, {}},
        {".new cannot move onto the name", {}, {{FileCall::Rename, ".new", forever}}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("held-é");
        const std::string target = dir.write("TolvarinApp.exe", "running build");
        for (const std::string& side : c.sidesBefore)
            dir.write("TolvarinApp.exe" + side, "earlier " + side);
        test::HeldFiles held;
        for (const Hold& h : c.holds)
            held.hold(h.call, target + h.side, h.tries);

        const Result<std::string> aside = replaceExecutable(target, "new build");

        if (c.expectAside) {
            ASSERT_TRUE(aside.ok()) << aside.error().message;
            EXPECT_EQ(aside.value(), target + c.expectAside);
            EXPECT_EQ(test::readAll(target), "new build");
            EXPECT_EQ(test::readAll(aside.value()), "running build");
        } else {
            EXPECT_FALSE(aside.ok());
            EXPECT_EQ(test::readAll(target), "running build");
        }
        for (const char* side : {".new", ".old", ".old.2", ".old.3"}) {
            const bool kept = std::find(c.sidesAfter.begin(), c.sidesAfter.end(), side) != c.sidesAfter.end();
            EXPECT_EQ(test::exists(target + side), kept) << side;
        }
    }
}

// The new copy did not start: the one set aside goes back under the name; nothing to do without one.
TEST(RestoreExecutable, PutsTheSetAsideCopyBack) {
    test::TempDir dir("restore");
    const std::string target = dir.write("TolvarinApp.exe", "running build");
    const Result<std::string> aside = replaceExecutable(target, "new build");
    ASSERT_TRUE(aside.ok()) << aside.error().message;
    ASSERT_TRUE(restoreExecutable(target, aside.value()).ok());
    EXPECT_EQ(test::readAll(target), "running build");
    EXPECT_FALSE(test::exists(target + ".old"));

    ASSERT_TRUE(restoreExecutable(target, "").ok());
    EXPECT_EQ(test::readAll(target), "running build");
    EXPECT_FALSE(restoreExecutable(target, target + ".old").ok()) << "nothing is there to put back";
}

TEST(RollbackError, AddsAFailedRestoreToTheReason) {
    EXPECT_EQ(rollbackError(Error{"refusé"}, Status{}).message, "refusé");
    EXPECT_EQ(rollbackError(Error{"refusé"}, Status(Error{"occupé"})).message,
              "refusé ; ancienne copie non remise en place : occupé");
}

} // namespace tolvarin::selfinstall
