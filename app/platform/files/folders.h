#pragma once
// Folder listings and file status for game discovery. Names come back exactly as the listing returns them,
// so callers compare them byte for byte even on a file system that folds letter case.
#include "base/error.h"
#include <optional>
#include <string>
#include <vector>

namespace tolvarin::platform {
struct FolderEntry {
    std::string name; // UTF-8, as listed
    // A folder that walks enter: false for a symbolic link or a junction, even one that points at a folder;
    // true for a folder that a cloud provider keeps (see reparse_tag.h).
    bool isFolder = false;
};

// The entries of a folder without "." and "..", sorted by name in ascending byte order. Links are not
// followed. Empty optional when the folder cannot be listed.
std::optional<std::vector<FolderEntry>> listFolder(const std::string& path);

// The path's status, following links. nullopt when the system reports no status.
enum class EntryKind { Folder, Other };
std::optional<EntryKind> statusFollowingLinks(const std::string& path);

// Whether anything at all has this name: a file, a folder, a link (a broken one too: links are not followed).
// A status the system cannot report counts as an entry, so that nothing is taken for missing by mistake.
bool hasEntry(const std::string& path);

// Whether the path itself (not followed) is a symbolic link or, on Windows, a junction or other mount point:
// a reparse point that walks do not enter (reparse_tag.h), whose kind cannot be told included.
bool isLinkOrJunction(const std::string& path);

// Whether the path itself (not followed) is a reparse point of any kind (Windows), a folder that a cloud
// provider keeps included, or a symbolic link (POSIX). A status the system cannot report for an existing path
// counts as one.
bool isReparsePoint(const std::string& path);
} // namespace tolvarin::platform

// The player's shell folders where the shortcuts live.
namespace tolvarin::platform {

// The desktop folder of the user (CSIDL_DESKTOPDIRECTORY); empty when unknown, and on POSIX.
std::string desktopFolder();

// The Start menu's Programs folder of the user (CSIDL_PROGRAMS); empty when unknown, and on POSIX.
std::string startMenuProgramsFolder();

} // namespace tolvarin::platform

// The current folder of this process and of the programs it starts. Windows keeps a process's current folder
// in use for as long as the process runs: it cannot be deleted, nor the drive it lies on ejected. The
// program therefore runs in its own folder, and starts the programs that may outlive it in the system folder.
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
