// Starting real programs under Windows: copies of the recorder found through the PATH, never through the
// working folder, with their arguments, window and exit code as given.
#include "platform/files/working_folder.h"
#include "platform/processes/process_start.h"
#include "platform/processes/processes.h"
#include "platform/win32_test_fixtures.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

namespace {
// Each entry tests a different part of building a Windows command line: a plain switch, a space,
// inner quotes, a trailing backslash that must not escape the closing quote, an empty argument
// that must not vanish, non-ASCII text and a line break. The tests compare the whole vector, so
// order and count matter too.
const std::vector<std::string> kArguments = {
    "-NoProfile", "a b", "say \"hi\"", "C:\\dir with space\\", "", "Hélène O’Brien", "two\nlines"};

// Drops the first recorded entry, the program itself, so that the rest compares directly with the
// arguments given to the start. The record must hold at least that one entry, because begin() + 1
// is taken unchecked.
std::vector<std::string> passedArguments(const nlohmann::json& record) {
    std::vector<std::string> args = record.at("args").get<std::vector<std::string>>();
    return std::vector<std::string>(args.begin() + 1, args.end());
}

// Compares file identity rather than text, so another letter case or separator does not matter.
// With the error_code overload a path that does not exist gives false instead of an exception.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(u8path(a), u8path(b), ec);
}

// A recorder copied under the name tolvrec.exe into a PATH folder and, as a decoy, into the working folder.
class RecorderInPath : public ::testing::Test {
protected:
    void SetUp() override {
        // Fails here with a clear cause if the recorder was not built, before copy_file throws.
        ASSERT_TRUE(fs::exists(fixtureProgram(L"recorder.exe")));
        fs::copy_file(fixtureProgram(L"recorder.exe"),
                      u8path(dir_.mkdir("Hélène O’Brien/bin")) / L"tolvrec.exe");
        // The decoy is a working copy that would also write a log. Only the recorded module path
        // tells the two apart.
        fs::copy_file(fixtureProgram(L"recorder.exe"), u8path(dir_.mkdir("Downloads")) / L"tolvrec.exe");
    }
    std::string inPath() const { return dir_.sub("Hélène O’Brien/bin/tolvrec.exe"); }
    std::string log() const { return dir_.sub("log.jsonl"); }

    // GoogleTest builds a new fixture object for each test, so each one starts with its own folder
    // and without a log.
    test::TempDir dir_{"start-é"};
};
} // namespace

TEST_F(RecorderInPath, RunHiddenFindsThePathCopyAndPassesEveryArgument) {
    // ".", a relative entry and the working folder all hold the decoy; only the absolute entry may be used.
    EnvSetting path("PATH", ".;Downloads;" + dir_.sub("Hélène O’Brien/bin") + ";" + platform::getEnv("PATH"));
    // Set in the test's own environment, which the started program inherits; this is how the
    // recorder learns where to write.
    EnvSetting logName("TOLVARIN_RECORDER_LOG", log());
    // Windows' own search for a bare name can include the current folder, so standing in Downloads
    // puts the decoy within reach of a start that leaves the search to the system.
    WorkingFolder work(dir_.sub("Downloads"));

    const Result<int> run = platform::runHiddenAndWait("tolvrec", kArguments);
    ASSERT_TRUE(run.ok()) << run.error().message;
    EXPECT_EQ(run.value(), 0);
    const auto records = recorderLog(log());
    // Exactly one record shows that one copy ran, and ran once; the next check tells which one.
    ASSERT_EQ(records.size(), 1u) << test::readAll(log());
    EXPECT_TRUE(sameFile(records[0].at("module"), inPath())) << records[0].dump();
    EXPECT_EQ(passedArguments(records[0]), kArguments);
    EXPECT_EQ(records[0].at("showWindow"), SW_HIDE);
}

TEST_F(RecorderInPath, NothingOutsideThePathIsStarted) {
    // The folder with the right copy is left out of the PATH, so the only correct outcome for the
    // bare name is a failure.
    EnvSetting path("PATH", ".;Downloads;" + platform::getEnv("PATH"));
    EnvSetting logName("TOLVARIN_RECORDER_LOG", log());
    WorkingFolder work(dir_.sub("Downloads"));

    EXPECT_FALSE(platform::findProgram("tolvrec").ok());
    EXPECT_FALSE(platform::runHiddenAndWait("tolvrec", {}).ok());
    EXPECT_FALSE(platform::startDetached("tolvrec", {}).ok());
    // A relative path with a folder part is neither a bare name to search for nor an absolute
    // path, so it is refused.
    EXPECT_FALSE(platform::startDetached("Downloads\\tolvrec.exe", {}).ok());
    EXPECT_FALSE(test::exists(log()));
}

TEST_F(RecorderInPath, ExitCodesAndStartFailures) {
    EnvSetting logName("TOLVARIN_RECORDER_LOG", log());
    // The recorder ends with the code named here. A code other than 0 shows that the result is the
    // program's own and still counts as a successful run.
    EnvSetting exitCode("TOLVARIN_RECORDER_EXIT", "7");
    const Result<int> run = platform::runHiddenAndWait(inPath(), {});
    ASSERT_TRUE(run.ok()) << run.error().message;
    EXPECT_EQ(run.value(), 7);

    const std::string missing = dir_.sub("Hélène O’Brien/missing.exe");
    const Result<int> notStarted = platform::runHiddenAndWait(missing, {});
    ASSERT_FALSE(notStarted.ok());
    // The error text must name the path that could not be started.
    EXPECT_NE(notStarted.error().message.find(missing), std::string::npos) << notStarted.error().message;
    EXPECT_FALSE(platform::startDetached(missing, {}).ok());
    // This file exists but holds only text, so the failure comes from starting it, not from
    // finding it.
    EXPECT_FALSE(platform::startDetached(dir_.write("not-a-program.exe", "text"), {}).ok());
}

TEST_F(RecorderInPath, StartDetachedReturnsWithoutWaitingOrHiding) {
    EnvSetting logName("TOLVARIN_RECORDER_LOG", log());
    const Status started = platform::startDetached(inPath(), kArguments);
    ASSERT_TRUE(started.ok()) << started.error().message;
    // startDetached may return before the program has written anything, so the log has to be
    // waited for before it is read.
    ASSERT_TRUE(logAppears(log()));
    const auto records = recorderLog(log());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(sameFile(records[0].at("module"), inPath()));
    EXPECT_EQ(passedArguments(records[0]), kArguments);
    EXPECT_EQ(records[0].at("showWindow"), -1) << "a normal start carries no window instruction";
}

namespace {
// Compares names without regard to letter case. A process list that cannot be read also gives
// false.
bool programRuns(const char* exeName) {
    const Result<std::vector<RunningProcess>> processes = runningProcesses();
    if (!processes.ok())
        return false;
    for (const RunningProcess& process : processes.value())
        if (_stricmp(process.name.c_str(), exeName) == 0)
            return true;
    return false;
}
} // namespace

// Each start runs the program in the folder it is given (the program's own without one).
TEST_F(RecorderInPath, EachStartRunsInItsFolder) {
    EnvSetting logName("TOLVARIN_RECORDER_LOG", log());
    const std::string folder = dir_.mkdir("Hélène O’Brien/run here");
    WorkingFolder work(dir_.sub("Downloads"));

    // This start waits for the program to end, so its record is first in the log before the next
    // start begins.
    ASSERT_TRUE(runHiddenAndWait(inPath(), {}, folder).ok());
    ASSERT_TRUE(startDetached(inPath(), {}, systemFolder()).ok());
    ASSERT_TRUE(logAppears(log()));
    // Waits up to 100 × 50 ms, about 5 s, for the second record. The third program starts only
    // afterwards, so that the position in the log tells which start wrote it.
    for (int i = 0; i < 100 && recorderLog(log()).size() < 2; ++i)
        Sleep(50);
    ASSERT_TRUE(startDetached(inPath(), {}).ok());
    for (int i = 0; i < 100 && recorderLog(log()).size() < 3; ++i)
        Sleep(50);
    const auto records = recorderLog(log());
    ASSERT_EQ(records.size(), 3u) << test::readAll(log());
    EXPECT_TRUE(sameFile(records[0].at("workingFolder"), folder)) << records[0].dump();
    EXPECT_TRUE(sameFile(records[1].at("workingFolder"), systemFolder())) << records[1].dump();
    // Without a folder the started program gets the current folder of the test process, Downloads,
    // and not the bin folder its executable lies in.
    EXPECT_TRUE(sameFile(records[2].at("workingFolder"), dir_.sub("Downloads"))) << records[2].dump();
    EXPECT_FALSE(startDetached(inPath(), {}, dir_.sub("no such folder")).ok());
}

// A program that ends within the watched moment did not start; one still running then did. A bound under a
// second stands for the program's 3 s.
TEST_F(RecorderInPath, StartAndConfirmWatchesTheFirstMoment) {
    EnvSetting logName("TOLVARIN_RECORDER_LOG", log());
    {
        EnvSetting exitCode("TOLVARIN_RECORDER_EXIT", "5");
        // The 30 s are only an upper bound: the recorder ends at once, and its end is what settles
        // the result.
        const Status ended = startAndConfirm(inPath(), {}, "", std::chrono::seconds(30));
        ASSERT_FALSE(ended.ok());
        EXPECT_EQ(ended.error().message,
                  inPath() + " s'est arrêté aussitôt après son démarrage (code de sortie 5)");
    }
    {
        EnvSetting wait("TOLVARIN_RECORDER_WAIT_MS", "3000");
        // The recorder stays for 3000 ms and is watched for 500 ms, so it is still running when
        // the watch ends, which counts as started.
        const Status running = startAndConfirm(inPath(), {}, "", std::chrono::milliseconds(500));
        EXPECT_TRUE(running.ok()) << running.error().message;
    }
    EXPECT_FALSE(
        startAndConfirm(dir_.write("not-a-program.exe", "text"), {}, "", std::chrono::seconds(3)).ok());
}

TEST_F(RecorderInPath, RunHiddenEndsAProgramThatNeverEnds) {
    // A copy of its own name, so that the copies other tests leave running for a while are not counted.
    const fs::path hung = u8path(dir_.sub("Hélène O’Brien/bin")) / L"tolvhang.exe";
    fs::copy_file(fixtureProgram(L"recorder.exe"), hung);
    EnvSetting logName("TOLVARIN_RECORDER_LOG", log());
    EnvSetting wait("TOLVARIN_RECORDER_WAIT_MS", "never");
    // The recorder never ends by itself here, so the call can return only because the 1500 ms
    // bound ran out.
    const Result<int> run = runHiddenAndWait(pathText(hung), {}, "", std::chrono::milliseconds(1500));
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().message, pathText(hung) + " tournait encore après 1500 ms : arrêté");
    // The record rules out a program that failed to start: it ran, and the time limit ended it.
    EXPECT_EQ(recorderLog(log()).size(), 1u) << "it had started";
    EXPECT_FALSE(programRuns("tolvhang.exe")) << "the program still runs";
}

} // namespace tolvarin::platform
