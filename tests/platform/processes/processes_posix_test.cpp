// The process list on this machine, with real processes started by the test.
#include "platform/os/paths.h"
#include "platform/processes/processes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tolvarin::platform {

namespace {
// The session a process of that name is listed with; empty when none is listed.
std::optional<std::optional<std::uint32_t>> sessionOf(const std::string& name) {
    const auto processes = platform::runningProcesses();
    if (!processes.ok())
        return std::nullopt;
    for (const RunningProcess& p : processes.value())
        if (p.name == name)
            return p.session;
    return std::nullopt;
}

bool listed(const std::string& name) {
    return sessionOf(name).has_value();
}

// Waits for a real process to show up; the only waiting in real time of these tests.
bool eventuallyListed(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!listed(name)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
} // namespace

// The names of the machine's processes are shared with everything else running on it: the test uses names
// of its own. The executable's base name counts, and so does the first argument's base name in the form a
// program run by Wine shows ("C:\...\Program.exe"). Both carry the session of the user running them.
TEST(ProcessListLive, ExecutableAndCommandNamesOfARunningProcess) {
    const std::string tag = std::to_string(std::random_device{}() % 1000000000u);
    const std::string exeName = "probe-" + tag + "-exe.exe";
    const std::string commandName = "Probe-" + tag + "-CMD.EXE";

    test::TempDir dir("procs");
    const std::string sleeper = fs::exists("/bin/sleep") ? "/bin/sleep" : "/usr/bin/sleep";
    const std::string exe = dir.sub(exeName);
    fs::copy_file(u8path(sleeper), u8path(exe));
    fs::permissions(u8path(exe), fs::perms::owner_all);

    std::string argv0 = "C:\\Games\\World of Warcraft\\" + commandName;
    std::string seconds = "60";
    char* argv[] = {argv0.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);

    EXPECT_TRUE(eventuallyListed(exeName));
    EXPECT_TRUE(eventuallyListed(commandName));
    const std::optional<std::uint32_t> own = currentSession();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(*own, static_cast<std::uint32_t>(getuid()));
    EXPECT_EQ(sessionOf(exeName), std::optional<std::optional<std::uint32_t>>(own));
    EXPECT_EQ(sessionOf(commandName), std::optional<std::optional<std::uint32_t>>(own));

    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(listed(exeName));
    EXPECT_FALSE(listed(commandName));
}

} // namespace tolvarin::platform
