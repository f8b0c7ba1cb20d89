// Starting programs on POSIX: real processes, the PATH lookup, exit codes and start failures.
#include "platform/env/env.h"
#include "platform/files/files.h"
#include "platform/files/working_folder.h"
#include "platform/os/paths.h"
#include "platform/processes/process_start.h"
#include "platform/processes/self_path.h"
#include "support/eventually.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tolvarin::platform {

namespace {
// Sets PATH and the working folder for one test and puts them back afterwards.
class PathAndFolder {
public:
    PathAndFolder(const std::string& path, const std::string& folder)
        : oldPath_(platform::getEnv("PATH")), oldFolder_(fs::current_path()) {
        platform::setEnv("PATH", path);
        fs::current_path(u8path(folder));
    }
    ~PathAndFolder() {
        platform::setEnv("PATH", oldPath_);
        fs::current_path(oldFolder_);
    }
    PathAndFolder(const PathAndFolder&) = delete;
    PathAndFolder& operator=(const PathAndFolder&) = delete;

private:
    std::string oldPath_;
    fs::path oldFolder_;
};

// A shell script that writes `mark` into the file named by its first argument.
std::string writeScript(const test::TempDir& dir, const std::string& relative, const std::string& mark) {
    const std::string path = dir.write(relative, "#!/bin/sh\nprintf '%s' '" + mark + "' > \"$1\"\n");
    chmod(path.c_str(), 0755);
    return path;
}

// Whether the started program writes `file` within 20 seconds.
bool written(const std::string& file) {
    return test::eventually([&] { return !test::readAll(file).empty(); }, std::chrono::seconds(20),
                            std::chrono::milliseconds(10));
}
} // namespace

TEST(RunHiddenAndWait, ReturnsTheExitCodeAndPassesArgumentsUnchanged) {
    test::TempDir dir("run-é");
    const std::string out = dir.sub("args.bin");
    const std::vector<std::string> args = {"",           "a b", "a\"b", "C:\\dir\\", "Hélène O’Brien",
                                           "two\nlines", "'"};
    std::vector<std::string> command = {"-c", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0\"",
                                        out};
    command.insert(command.end(), args.begin(), args.end());

    const Result<int> run = platform::runHiddenAndWait("sh", command);
    ASSERT_TRUE(run.ok()) << run.error().message;
    EXPECT_EQ(run.value(), 0);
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
    for (const std::string& program : {dir.sub("missing"), notExecutable,
                                       std::string("tolvarin-no-such-program"), std::string("bin/sh")}) {
        const Result<int> run = platform::runHiddenAndWait(program, {});
        EXPECT_FALSE(run.ok()) << program;
    }
}

TEST(FindProgram, SearchesThePathFoldersOnlyNeverTheWorkingFolder) {
    test::TempDir dir("search");
    const std::string inPath = writeScript(dir, "tools/tolvprobe", "path");
    writeScript(dir, "work/tolvprobe", "working folder");
    writeScript(dir, "work/bin/tolvprobe", "relative entry");
    dir.mkdir("empty");

    {
        // Empty, "." and relative entries all name the working folder and are skipped.
        PathAndFolder env(":.:bin:" + dir.sub("empty"), dir.sub("work"));
        EXPECT_FALSE(platform::findProgram("tolvprobe").ok());
        EXPECT_FALSE(platform::runHiddenAndWait("tolvprobe", {dir.sub("out")}).ok());
        EXPECT_FALSE(test::exists(dir.sub("out")));
    }
    {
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
    const Status started = platform::startDetached("sh", {"-c", "sleep 0.2; printf done > \"$0\"", out});
    ASSERT_TRUE(started.ok()) << started.error().message;
    EXPECT_TRUE(test::readAll(out).empty()) << "startDetached waited for the program";
    EXPECT_TRUE(written(out));
    EXPECT_EQ(test::readAll(out), "done");

    // A file that exists but cannot be executed fails at exec, in the started process: still reported.
    const std::string notExecutable = dir.write("data.txt", "text");
    const Status refused = platform::startDetached(notExecutable, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find(notExecutable), std::string::npos) << refused.error().message;
    EXPECT_FALSE(platform::startDetached(dir.sub("missing"), {}).ok());
}

// Each way of starting runs the program in the folder it is given, and in this process's own without one.
TEST(StartInFolder, EveryStartRunsTheProgramInItsFolder) {
    test::TempDir dir("folder-é");
    const std::string folder = dir.mkdir("Hélène O’Brien/run here");
    const std::string own = currentFolder();
    ASSERT_FALSE(own.empty());
    const std::string pwd = "pwd -P > \"$0\"";
    struct Row {
        const char* name;
        std::function<Status(const std::string& out, const std::string& in)> start;
    };
    const Row rows[] = {
        {"runHiddenAndWait",
         [&](const std::string& out, const std::string& in) -> Status {
             const Result<int> run = runHiddenAndWait("sh", {"-c", pwd, out}, in);
             return run.ok() ? Status{} : Status(run.error());
         }},
        {"startDetached",
         [&](const std::string& out, const std::string& in) {
             return startDetached("sh", {"-c", pwd, out}, in);
         }},
        {"startAndConfirm",
         [&](const std::string& out, const std::string& in) {
             return startAndConfirm("sh", {"-c", pwd + "; sleep 1", out}, in, std::chrono::milliseconds(100));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string inFolder = dir.sub(std::string(row.name) + "-in.txt");
        const std::string inOwn = dir.sub(std::string(row.name) + "-own.txt");
        const Status given = row.start(inFolder, folder);
        ASSERT_TRUE(given.ok()) << given.error().message;
        const Status kept = row.start(inOwn, "");
        ASSERT_TRUE(kept.ok()) << kept.error().message;
        ASSERT_TRUE(written(inFolder) && written(inOwn));
        EXPECT_EQ(test::readAll(inFolder), platform::resolvedPath(folder) + "\n");
        EXPECT_EQ(test::readAll(inOwn), own + "\n");
        EXPECT_FALSE(row.start(dir.sub("never.txt"), dir.sub("no such folder")).ok());
    }
}

// A program that ends within the moment it is watched failed to start; one that is still running then
// started. A bound of a few hundred milliseconds stands for the program's 3 s.
TEST(StartAndConfirm, AProgramThatEndsAtOnceDidNotStart) {
    const Status ended = startAndConfirm("sh", {"-c", "exit 3"}, "", std::chrono::seconds(30));
    ASSERT_FALSE(ended.ok());
    EXPECT_NE(ended.error().message.find("s'est arrêté aussitôt après son démarrage (code de sortie 3)"),
              std::string::npos)
        << ended.error().message;
    const Status killed = startAndConfirm("sh", {"-c", "kill -9 $$"}, "", std::chrono::seconds(30));
    ASSERT_FALSE(killed.ok());
    EXPECT_NE(killed.error().message.find("(code de sortie 137)"), std::string::npos)
        << killed.error().message;

    const Status running = startAndConfirm("sleep", {"2"}, "", std::chrono::milliseconds(200));
    EXPECT_TRUE(running.ok()) << running.error().message;
    EXPECT_FALSE(startAndConfirm("tolvarin-no-such-program", {}, "", std::chrono::seconds(1)).ok());
}

// A hidden program still running when the wait runs out is ended and reported; one that ends in time is not.
TEST(RunHiddenAndWait, EndsAProgramThatOutlivesItsBound) {
    test::TempDir dir("bound");
    const std::string pidFile = dir.sub("pid");
    const Result<int> hung = runHiddenAndWait("sh", {"-c", "echo $$ > \"$0\"; exec sleep 60", pidFile}, "",
                                              std::chrono::milliseconds(300));
    ASSERT_FALSE(hung.ok());
    EXPECT_NE(hung.error().message.find("tournait encore après 300 ms : arrêté"), std::string::npos)
        << hung.error().message;
    const std::string pid = test::readAll(pidFile);
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(fs::exists("/proc/" + pid.substr(0, pid.find('\n')))) << "the hung program still runs";

    const Result<int> quick = runHiddenAndWait("sh", {"-c", "exit 4"}, "", std::chrono::seconds(30));
    ASSERT_TRUE(quick.ok()) << quick.error().message;
    EXPECT_EQ(quick.value(), 4);
}

TEST(WorkingFolder, SetAndReadBackAndTheSystemFolder) {
    test::TempDir dir("cwd-é");
    const std::string own = currentFolder();
    ASSERT_TRUE(setCurrentFolder(dir.path()).ok());
    EXPECT_EQ(currentFolder(), platform::resolvedPath(dir.path()));
    EXPECT_FALSE(setCurrentFolder(dir.sub("missing")).ok());
    ASSERT_TRUE(setCurrentFolder(own).ok());
    EXPECT_EQ(systemFolder(), "/");
}

} // namespace tolvarin::platform
