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
