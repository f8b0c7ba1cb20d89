// On POSIX nothing is elevated and no desktop takes starts: the start is the ordinary one.
#include "main/elevated_start.h"

#include <gtest/gtest.h>

namespace tolvarin::main {

TEST(ElevatedStartOnPosix, TheOrdinaryStartIsUnchanged) {
    EXPECT_EQ(platform::processElevation(), platform::Elevation::Default);
    EXPECT_EQ(platform::desktopShell("/usr/bin/true"), platform::DesktopShell::Absent);
    const Status started = platform::startThroughDesktop("/usr/bin/true", {});
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().message,
              "démarrage par le bureau de /usr/bin/true : non disponible sur ce système");
    const ElevatedStart outcome = leaveElevation(Options{}, {"-api", "x"}, hostElevationSystem());
    EXPECT_FALSE(outcome.handedOver);
    EXPECT_EQ(outcome.logLine, "");
}

} // namespace tolvarin::main
