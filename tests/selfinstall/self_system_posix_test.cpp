// The real system's starts on POSIX: a copy of the program runs in its own folder and counts as started only
// when it stays up.
#include "selfinstall/self_system.h"

#include "platform/processes/self_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tolvarin::selfinstall {

namespace {
std::string script(const test::TempDir& dir, const std::string& relative, const std::string& body) {
    const std::string path = dir.write(relative, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}
} // namespace

// A copy that ends at once (blocked, damaged) is a failed start; it ran in its own folder.
TEST(HostSystem, ACopyThatEndsAtOnceDidNotStart) {
    test::TempDir dir("copy-é");
    const std::string exe =
        script(dir, "Programs/Tolvarin/TolvarinApp.exe", "pwd -P > ../ran-in.txt\nexit 2\n");
    const Status started = hostSystem().start(exe);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().message, exe + " s'est arrêté aussitôt après son démarrage (code de sortie 2)");
    EXPECT_EQ(test::readAll(dir.sub("Programs/ran-in.txt")),
              platform::resolvedPath(dir.sub("Programs/Tolvarin")) + "\n");
}

} // namespace tolvarin::selfinstall
