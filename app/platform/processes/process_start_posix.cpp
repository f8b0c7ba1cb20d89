#include "base/format.h"
#include "platform/env/env.h"
#include "platform/os/handle_posix.h"
#include "platform/os/system_error.h"
#include "platform/processes/process_start.h"
#include "platform/processes/program_search.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvarin::platform {
namespace {
// A program found for starting, with the argument vector of execve: the path, then the arguments, then null.
// The vector points into the strings held here, so the command is neither copied nor moved.
class Command {
public:
    Command(std::string path, std::vector<std::string> arguments)
        : path_(std::move(path)), arguments_(std::move(arguments)) {
        argv_.push_back(path_.data());
        for (std::string& argument : arguments_)
            argv_.push_back(argument.data());
        argv_.push_back(nullptr);
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::string& path() const { return path_; }
    char* const* argv() const { return argv_.data(); }

private:
    std::string path_;
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
};

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// waitpid, resumed after an interrupting signal.
bool waitFor(pid_t pid, int& status) {
    for (;;) {
        if (waitpid(pid, &status, 0) == pid)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Reads one value written whole by the other end, or nothing when that end closed first.
template <class T> bool readValue(int fd, T& value) {
    ssize_t got;
    do {
        got = read(fd, &value, sizeof value);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof value);
}

// Milliseconds for poll(): -1 for no bound, and never more than poll can take.
int pollMilliseconds(std::chrono::milliseconds limit) {
    if (limit == kNoTimeLimit)
        return -1;
    return static_cast<int>(std::clamp<long long>(limit.count(), 0, INT_MAX));
}

// Everything done between fork and exec is async-signal-safe: the parent may run other threads.
[[noreturn]] void reportAndExit(int fd, int code) {
    const ssize_t ignored = write(fd, &code, sizeof code);
    (void)ignored;
    _exit(127);
}

// What the process in between saw of the started program during the moment it watched it.
struct Watched {
    int ended = 0; // 0: still running; 1: exited with `value`; 2: ended by the signal `value`
    int value = 0;
};

struct Spawned {
    std::string path; // the program's full path, for messages
    Watched seen;
};

long long monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// In the process in between, after fork: waits up to `settleMs` for the program, polling every 10 ms with
// async-signal-safe calls only.
Watched watch(pid_t program, long long settleMs) {
    Watched seen;
    const long long deadline = monotonicMs() + settleMs;
    for (;;) {
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program) {
            seen.ended = WIFEXITED(status) ? 1 : 2;
            seen.value = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
            return seen;
        }
        if (monotonicMs() >= deadline)
            return seen;
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// The program runs as a grandchild in a session of its own: the child in between watches it for `settle`
// (not at all for zero), tells what it saw and ends, and is reaped here, so that nothing is left to wait for.
// A pipe closed on exec tells whether exec succeeded.
Result<Spawned> spawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder, std::chrono::milliseconds settle) {
    TOLVARIN_TRY_ASSIGN(std::string found, findProgram(program));
    const Command command(std::move(found), arguments);
    const long long settleMs = settle.count();

    OwnedFd reportRead, reportWrite, seenRead, seenWrite;
    if (!openPipe(reportRead, reportWrite) || !openPipe(seenRead, seenWrite))
        return systemError("démarrage de " + command.path(), errno);
    const pid_t child = fork();
    if (child < 0)
        return systemError("démarrage de " + command.path(), errno);
    if (child == 0) {
        // This copy of the process ends by _exit or exec, never through the owners' destructors.
        reportRead.reset();
        seenRead.reset();
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0)
            reportAndExit(reportWrite.get(), errno);
        if (grandchild > 0) {
            reportWrite.reset();
            const Watched outcome = settleMs > 0 ? watch(grandchild, settleMs) : Watched{};
            const ssize_t ignored = write(seenWrite.get(), &outcome, sizeof outcome);
            (void)ignored;
            _exit(0);
        }
        // Keep only the standard streams and the report pipe (closed by exec itself).
        const int report = reportWrite.get();
        if (report > 3)
            close_range(3, static_cast<unsigned>(report) - 1, 0);
        close_range(static_cast<unsigned>(report) + 1, ~0u, 0);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            reportAndExit(report, errno);
        execve(command.path().c_str(), command.argv(), environ);
        reportAndExit(report, errno);
    }
    reportWrite.reset();
    seenWrite.reset();
    int status = 0;
    waitFor(child, status);
    int code = 0;
    const bool execFailed = readValue(reportRead.get(), code);
    Watched outcome;
    const bool watched = readValue(seenRead.get(), outcome);
    reportRead.reset();
    seenRead.reset();
    if (execFailed)
        return systemError("démarrage de " + command.path(), code);
    if (!watched)
        return systemError("démarrage de " + command.path(), ECHILD);
    return Spawned{command.path(), outcome};
}
} // namespace

Result<std::string> findProgram(const std::string& program) {
    if (isAbsoluteProgramPath(program, base::PathRules::Posix))
        return program;
    if (!isBareProgramName(program))
        return base::errorf("programme %s : ni chemin complet ni simple nom", program);
    for (const std::string& candidate : programCandidates(getEnv("PATH"), program, base::PathRules::Posix))
        if (isExecutableFile(candidate))
            return candidate;
    return base::errorf("programme %s introuvable dans le PATH", program);
}

Status startDetached(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder) {
    TOLVARIN_TRY(spawnDetached(program, arguments, folder, std::chrono::milliseconds(0)));
    return {};
}

Status startAndConfirm(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, std::chrono::milliseconds settle) {
    TOLVARIN_TRY_ASSIGN(const Spawned started, spawnDetached(program, arguments, folder, settle));
    const Watched& seen = started.seen;
    if (seen.ended == 0)
        return {};
    // A signal is reported as the shell does: 128 + its number.
    const int code = seen.ended == 1 ? seen.value : 128 + seen.value;
    return endedEarlyError(started.path, static_cast<unsigned long>(code));
}

Result<int> runHiddenAndWait(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, std::chrono::milliseconds limit) {
    TOLVARIN_TRY_ASSIGN(std::string found, findProgram(program));
    const Command command(std::move(found), arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, command.path().c_str(), &actions, nullptr, command.argv(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return systemError("démarrage de " + command.path(), failed);
    if (limit != kNoTimeLimit) {
        // The child is not reaped before waitpid below, so its pid names it until then.
        OwnedFd handle(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
        if (handle) {
            pollfd ready{handle.get(), POLLIN, 0};
            int polled;
            do {
                polled = poll(&ready, 1, pollMilliseconds(limit));
            } while (polled < 0 && errno == EINTR);
            handle.reset();
            if (polled == 0) {
                kill(pid, SIGKILL);
                int ignored = 0;
                waitFor(pid, ignored);
                return overdueError(command.path(), limit);
            }
        }
    }
    int status = 0;
    if (!waitFor(pid, status))
        return systemError("attente de " + command.path(), errno);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return base::errorf("%s : arrêté par le signal %d", command.path(), WTERMSIG(status));
}
} // namespace tolvarin::platform
