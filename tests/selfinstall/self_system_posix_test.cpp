// The real system's starts on POSIX: a copy of the program runs in its own folder and counts as started only
// when it stays up; PowerShell runs in the program's folder and is ended when it outlives its bound.
#include "selfinstall/self_system.h"

#include "platform/self_path.h"
#include "selfinstall/shortcuts.h"
#include "support/env_override.h"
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

// A "powershell" in the PATH stands in for Windows' own: it runs in the program's folder, and one that hangs
// is ended at the bound, leaving the shortcuts not made.
TEST(CreateShortcuts, RunsInTheProgramFolderAndEndsAHungPowershell) {
    test::TempDir dir("shortcuts-é");
    const std::string exe = dir.write("Programs/Tolvarin/TolvarinApp.exe", "");
    test::EnvOverride env;
    env.set("PATH", dir.sub("bin"));

    script(dir, "bin/powershell", "pwd -P > \"" + dir.sub("ran-in.txt") + "\"\n");
    const Status made = createShortcuts(exe, std::chrono::seconds(30));
    EXPECT_TRUE(made.ok()) << made.error().message;
    EXPECT_EQ(test::readAll(dir.sub("ran-in.txt")),
              platform::resolvedPath(dir.sub("Programs/Tolvarin")) + "\n");

    script(dir, "bin/powershell", "exec /bin/sleep 60\n");
    const Status hung = createShortcuts(exe, std::chrono::milliseconds(200));
    ASSERT_FALSE(hung.ok());
    EXPECT_EQ(hung.error().message, dir.sub("bin/powershell") + " tournait encore après 200 ms : arrêté");
}

} // namespace tolvarin::selfinstall
