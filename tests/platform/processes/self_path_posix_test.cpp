// The running executable and final paths on POSIX: symbolic links resolved.
#include "platform/os/paths.h"
#include "platform/processes/self_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolvarin::platform {

TEST(CurrentExe, IsTheRunningTestProgram) {
    const std::string exe = platform::currentExe();
    ASSERT_FALSE(exe.empty());
    // Ties the test to the name of its own executable: renaming the test program breaks this
    // check.
    EXPECT_EQ(u8path(exe).filename(), u8path("test_platform"));
    EXPECT_TRUE(fs::equivalent(u8path(exe), "/proc/self/exe"));
    // currentExe is already fully resolved, so resolving it again must change nothing.
    EXPECT_EQ(platform::resolvedPath(exe), exe);
}

TEST(ResolvedPath, FollowsLinkedFoldersAndFilesAndIsEmptyForMissing) {
    test::TempDir dir("resolve-é");
    const std::string file = dir.write("real/Tolvarin/TolvarinApp.exe", "x");
    fs::create_directory_symlink(u8path(dir.sub("real")), u8path(dir.sub("linked")));
    fs::create_symlink(u8path(file), u8path(dir.sub("file-link")));
    // The expected value is itself a resolved path, not the plain file name, because the temporary
    // folder may lie behind a link too.
    const std::string real = platform::resolvedPath(file);
    ASSERT_FALSE(real.empty());

    EXPECT_EQ(platform::resolvedPath(dir.sub("linked/Tolvarin/TolvarinApp.exe")), real);
    // "." and ".." parts are removed as well as the link.
    EXPECT_EQ(platform::resolvedPath(dir.sub("linked/Tolvarin/../Tolvarin/./TolvarinApp.exe")), real);
    EXPECT_EQ(platform::resolvedPath(dir.sub("file-link")), real);
    EXPECT_EQ(platform::resolvedPath(dir.sub("linked/Tolvarin")),
              platform::resolvedPath(dir.sub("real/Tolvarin")));
    // The linked folder exists but the file does not: the result is empty, not a partly resolved
    // path.
    EXPECT_EQ(platform::resolvedPath(dir.sub("linked/missing.exe")), "");
    EXPECT_EQ(platform::resolvedPath(""), "");
}

} // namespace tolvarin::platform
