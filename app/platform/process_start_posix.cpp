#include "platform/process_start.h"

#include "platform/env.h"
#include "platform/program_search.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvarin::platform {
namespace {
Error startError(const std::string& path, int code) {
    return Error{"démarrage de " + path + " : " + std::strerror(code)};
}

// The argument vector of execve: the path, then the arguments, then null. Points into `arguments`.
std::vector<char*> argumentVector(std::string& path, std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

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

// Everything done between fork and exec is async-signal-safe: the parent may run other threads.
[[noreturn]] void reportAndExit(int fd, int code) {
    const ssize_t ignored = write(fd, &code, sizeof code);
    (void)ignored;
    _exit(127);
}
} // namespace

Result<std::string> findProgram(const std::string& program) {
    if (isAbsoluteProgramPath(program, SearchRules::Posix))
        return program;
    if (!isBareProgramName(program))
        return Error{"programme " + program + " : ni chemin complet ni simple nom"};
    for (const std::string& candidate : programCandidates(getEnv("PATH"), program, SearchRules::Posix))
        if (isExecutableFile(candidate))
            return candidate;
    return Error{"programme " + program + " introuvable dans le PATH"};
}

// The program runs as a grandchild in a session of its own: the child in between ends at once and is
// reaped here, so that nothing is left to wait for. A pipe closed on exec tells whether exec succeeded.
Status startDetached(const std::string& program, const std::vector<std::string>& arguments) {
    Result<std::string> found = findProgram(program);
    if (!found.ok())
        return found.error();
    std::string path = found.value();
    std::vector<std::string> args = arguments;
    const std::vector<char*> argv = argumentVector(path, args);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return startError(path, errno);
    const pid_t child = fork();
    if (child < 0) {
        const int code = errno;
        close(report[0]);
        close(report[1]);
        return startError(path, code);
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0)
            reportAndExit(report[1], errno);
        if (grandchild > 0)
            _exit(0);
        // Keep only the standard streams and the report pipe (closed by exec itself).
        if (report[1] > 3)
            close_range(3, static_cast<unsigned>(report[1]) - 1, 0);
        close_range(static_cast<unsigned>(report[1]) + 1, ~0u, 0);
        execve(path.c_str(), argv.data(), environ);
        reportAndExit(report[1], errno);
    }
    close(report[1]);
    int status = 0;
    waitFor(child, status);
    int code = 0;
    ssize_t got;
    do {
        got = read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof code))
        return startError(path, code);
    return {};
}

Result<int> runHiddenAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    Result<std::string> found = findProgram(program);
    if (!found.ok())
        return found.error();
    std::string path = found.value();
    std::vector<std::string> args = arguments;
    const std::vector<char*> argv = argumentVector(path, args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return startError(path, failed);
    int status = 0;
    if (!waitFor(pid, status))
        return Error{"attente de " + path + " : " + std::strerror(errno)};
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return Error{path + " : arrêté par le signal " + std::to_string(WTERMSIG(status))};
}
} // namespace tolvarin::platform
