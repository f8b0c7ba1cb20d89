// Starting programs on POSIX: real processes, the PATH lookup, exit codes and start failures.
#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process_start.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tolvarin::platform {

namespace {
// Sets PATH and the working folder for one test and puts them back afterwards.
class PathAndFolder {
public:
    // The initializers read the old PATH and folder before the body replaces them. The folder must
    // exist, since fs::current_path throws otherwise.
    PathAndFolder(const std::string& path, const std::string& folder)
        : oldPath_(platform::getEnv("PATH")), oldFolder_(fs::current_path()) {
        platform::setEnv("PATH", path);
        fs::current_path(u8path(folder));
    }
    ~PathAndFolder() {
        platform::setEnv("PATH", oldPath_);
        fs::current_path(oldFolder_);
    }
    // PATH and the working folder belong to the whole process, so the destructor of a copy would
    // put them back while the original still needs them.
    PathAndFolder(const PathAndFolder&) = delete;
    PathAndFolder& operator=(const PathAndFolder&) = delete;

private:
    std::string oldPath_;
    fs::path oldFolder_;
};

// A shell script that writes `mark` into the file named by its first argument.
std::string writeScript(const test::TempDir& dir, const std::string& relative, const std::string& mark) {
    // The mark ends up between single quotes in the script, so it must not contain one itself. As
    // a printf argument rather than its format, a % in it stays literal.
    const std::string path = dir.write(relative, "#!/bin/sh\nprintf '%s' '" + mark + "' > \"$1\"\n");
    // Without the execute bit the script could not be started through its #! line.
    chmod(path.c_str(), 0755);
    return path;
}

// Polls every 10 ms, for up to 20 s, until the file has content. It returns at the first bytes
// seen, so it suits programs that write their short output in one go.
bool eventually(const std::string& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (test::readAll(file).empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
} // namespace

TEST(RunHiddenAndWait, ReturnsTheExitCodeAndPassesArgumentsUnchanged) {
    test::TempDir dir("run-é");
    const std::string out = dir.sub("args.bin");
    // Each value is one that careless passing would change: empty, with a space, a double quote, a
    // trailing backslash, non-ASCII letters, a line break, a single quote.
    const std::vector<std::string> args = {"",           "a b", "a\"b", "C:\\dir\\", "Hélène O’Brien",
                                           "two\nlines", "'"};
    // After -c and the script, sh takes the next word as $0, so the output path goes there and
    // "$@" holds only the arguments under test. Each is ended by a NUL, the one byte an argument
    // cannot contain, so empty values and line breaks stay distinguishable.
    std::vector<std::string> command = {"-c", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0\"",
                                        out};
    command.insert(command.end(), args.begin(), args.end());

    const Result<int> run = platform::runHiddenAndWait("sh", command);
    ASSERT_TRUE(run.ok()) << run.error().message;
    EXPECT_EQ(run.value(), 0);
    // Built with the same NUL endings: "" followed by "a b" gives one NUL, then a b, then another
    // NUL.
    std::string expected;
    for (const std::string& a : args)
        expected += a + '\0';
    EXPECT_EQ(test::readAll(out), expected);

    const Result<int> failing = platform::runHiddenAndWait("sh", {"-c", "exit 3"});
    ASSERT_TRUE(failing.ok()) << failing.error().message;
    EXPECT_EQ(failing.value(), 3);
}

TEST(RunHiddenAndWait, ReportsWhatCannotStart) {
    test::TempDir dir("nostart");
    const std::string notExecutable = dir.write("data.txt", "text");
    // Four ways to fail: an absolute path to nothing, a file without the execute bit, a bare name
    // that no PATH folder holds, and a relative path with a slash, which must not be resolved
    // against the working folder.
    for (const std::string& program : {dir.sub("missing"), notExecutable,
                                       std::string("tolvarin-no-such-program"), std::string("bin/sh")}) {
        const Result<int> run = platform::runHiddenAndWait(program, {});
        EXPECT_FALSE(run.ok()) << program;
    }
}

TEST(FindProgram, SearchesThePathFoldersOnlyNeverTheWorkingFolder) {
    test::TempDir dir("search");
    const std::string inPath = writeScript(dir, "tools/tolvprobe", "path");
    // The decoys carry marks of their own, so the output tells which copy ran.
    writeScript(dir, "work/tolvprobe", "working folder");
    writeScript(dir, "work/bin/tolvprobe", "relative entry");
    dir.mkdir("empty");

    {
        // Empty, "." and relative entries all name the working folder and are skipped.
        PathAndFolder env(":.:bin:" + dir.sub("empty"), dir.sub("work"));
        EXPECT_FALSE(platform::findProgram("tolvprobe").ok());
        EXPECT_FALSE(platform::runHiddenAndWait("tolvprobe", {dir.sub("out")}).ok());
        // Any of the scripts would have created this file, so its absence shows that no decoy ran.
        EXPECT_FALSE(test::exists(dir.sub("out")));
    }
    {
        // The skipped entry and the empty folder come first, so the search has to go on past both
        // to reach tools.
        PathAndFolder env(".:" + dir.sub("empty") + ":" + dir.sub("tools"), dir.sub("work"));
        const Result<std::string> found = platform::findProgram("tolvprobe");
        ASSERT_TRUE(found.ok()) << found.error().message;
        EXPECT_EQ(found.value(), inPath);
        const Result<int> run = platform::runHiddenAndWait("tolvprobe", {dir.sub("out")});
        ASSERT_TRUE(run.ok()) << run.error().message;
        EXPECT_EQ(test::readAll(dir.sub("out")), "path");
    }
}

TEST(StartDetached, StartsWithoutWaitingAndReportsAFailedStart) {
    test::TempDir dir("detached");
    const std::string out = dir.sub("out.txt");
    // The 0.2 s sleep leaves time to see the file still empty after startDetached has returned; a
    // call that waited would find "done" there already.
    const Status started = platform::startDetached("sh", {"-c", "sleep 0.2; printf done > \"$0\"", out});
    ASSERT_TRUE(started.ok()) << started.error().message;
    EXPECT_TRUE(test::readAll(out).empty()) << "startDetached waited for the program";
    EXPECT_TRUE(eventually(out));
    EXPECT_EQ(test::readAll(out), "done");

    // A file that exists but cannot be executed fails at exec, in the started process: still reported.
    const std::string notExecutable = dir.write("data.txt", "text");
    const Status refused = platform::startDetached(notExecutable, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find(notExecutable), std::string::npos) << refused.error().message;
    EXPECT_FALSE(platform::startDetached(dir.sub("missing"), {}).ok());
}

} // namespace tolvarin::platform
