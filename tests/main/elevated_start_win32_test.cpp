// Under Wine the program's own start is the ordinary one: the real platform's answers give no hand-over.
#include "main/elevated_start.h"

#include <gtest/gtest.h>

namespace tolvarin::main {

TEST(ElevatedStartOnWine, TheOrdinaryStartIsUnchanged) {
    // Wine's answers (tests/platform/elevation_win32_test.cpp): the full token, and no shell window.
    ASSERT_EQ(platform::desktopShell("C:\\Tolvarin\\TolvarinApp.exe"), platform::DesktopShell::Absent);
    for (const bool uninstall : {false, true}) {
        Options options;
        options.uninstall = uninstall;
        const ElevatedStart outcome = leaveElevation(options, {"-api", "x"}, hostElevationSystem());
        EXPECT_FALSE(outcome.handedOver);
        EXPECT_EQ(outcome.logLine, "");
    }
}

} // namespace tolvarin::main
