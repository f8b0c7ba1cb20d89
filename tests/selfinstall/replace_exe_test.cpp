// The executable's replacement through ".new" and ".old", the copies set aside, and putting one back.
#include "selfinstall/replace_exe.h"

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
         {".new", ".old", ".old.2", ".old.13", ".old.x", ".old."},
         {".old", ".old.x", ".old."}},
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
        for (const char* side : {".new", ".old", ".old.2", ".old.13", ".old.x", ".old."}) {
            const bool kept = std::find(c.sidesAfter.begin(), c.sidesAfter.end(), side) != c.sidesAfter.end();
            EXPECT_EQ(test::exists(target + side), kept) << side;
        }
        if (c.target) {
            EXPECT_EQ(test::readAll(target + ".old"), "running build");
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
    EXPECT_EQ(rollbackError(makeError("refusé"), Status{}).message, "refusé");
    EXPECT_EQ(rollbackError(makeError("refusé"), Status(makeError("occupé"))).message,
              "refusé ; ancienne copie non remise en place : occupé");
}

} // namespace tolvarin::selfinstall
