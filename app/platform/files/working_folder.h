#pragma once
// The current folder of this process and of the programs it starts. Windows keeps a process's current folder
// in use for as long as the process runs: it cannot be deleted, nor the drive it lies on ejected. The
// program therefore runs in its own folder, and starts the programs that may outlive it in the system folder.
#include "base/error.h"

#include <string>

namespace tolvarin::platform {
// Makes `folder` this process's current folder.
Status setCurrentFolder(const std::string& folder);

// This process's current folder; empty when it cannot be read.
std::string currentFolder();

// A folder that every process may run in and that nobody deletes: Windows' system folder
// (GetSystemDirectoryW, "C:\Windows\System32"); "/" on POSIX.
std::string systemFolder();

// The user's folder for temporary files (GetTempPathW, without its trailing separator; POSIX: TMPDIR, else
// "/tmp"); empty when unknown.
std::string temporaryFolder();
} // namespace tolvarin::platform
