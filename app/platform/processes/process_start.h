#pragma once
// Starting other programs. A program is named either by its full path (the installed copy of this program)
// or by a bare name ("notepad"); a bare name is looked up in the PATH's folders
// only (program_search.h) and the program is then started by the full path found, so that nothing lying in
// the running executable's folder or in the working folder is ever started in its place. On Windows the
// arguments reach the program through one command line quoted by windowsCommandLine (command_line.h); on
// POSIX they are passed as they are. The started program inherits the environment and no handle or
// descriptor of this process. Its current folder is `folder`, or this process's own when `folder` is empty:
// a process keeps its current folder in use for as long as it runs, so a program that may outlive this one
// is given a folder that the player never needs to delete (working_folder.h).
#include "base/error.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tolvarin::platform {
// The full path of the program: `program` itself when it is an absolute path, else the first file of its
// candidates in the PATH (an executable file on POSIX). An error when it is neither, or is not found.
Result<std::string> findProgram(const std::string& program);

// Starts the program and returns at once without waiting for it; nothing of it is kept open. Success means
// that the system started the program.
Status startDetached(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder = {});

// Starts the program as startDetached does, then watches it for `settle`: success when it still runs by
// then, an error giving its exit code when it ended sooner (a program that the system or an antivirus
// blocks, or a damaged file, ends at once). Returns as soon as the program ends.
Status startAndConfirm(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, std::chrono::milliseconds settle);

// No bound on runHiddenAndWait's wait.
inline constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();

// Runs the program without a window (Windows: STARTF_USESHOWWINDOW with SW_HIDE, and CREATE_NO_WINDOW so
// that a console program gets no console), waits for its end and returns its exit code. An error when it
// could not be started or waited for, or when it was still running after `limit`: it is then ended, so that
// a program that hangs never holds up this one.
Result<int> runHiddenAndWait(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder = {}, std::chrono::milliseconds limit = kNoTimeLimit);
} // namespace tolvarin::platform

// The errors of started programs that did not behave, worded once for both systems.
namespace tolvarin::platform {
// A program that ended during the moment it was watched after its start.
Error endedEarlyError(const std::string& path, unsigned long exitCode);
// A program still running when the wait for it ran out; it has been ended.
Error overdueError(const std::string& path, std::chrono::milliseconds limit);
} // namespace tolvarin::platform
