#pragma once
// The crash handler: a minidump of the process when it crashes (an unhandled exception, std::terminate,
// abort), written to "<folder>\<program>-<version>-<yyyymmdd-hhmmss>[-<n>].dmp" (UTC), with at most three of
// the program's dumps kept in the folder. On POSIX installing does nothing: the native builds keep their
// sanitizers' own reports.
#include "base/error.h"

#include <string>
#include <string_view>

namespace tolvarin::platform {

// Installs the handler once, for the whole process: makes `folder`, and prepares everything the handler
// needs (the dump writer, its thread, the file path up to the time) so that a crash only opens a file.
// `program` and `version` make the names' start ("TolvarinApp", "1.2.3"). Call it on the main thread.
Status installCrashDump(const std::string& folder, std::string_view program, std::string_view version);

// Keeps room on the calling thread's stack for the handler after a stack overflow (the handler runs on the
// crashed thread). installCrashDump does it for the main thread; long-lived threads call it first.
void reserveCrashStack();

} // namespace tolvarin::platform
