/*
 * Reads folder listings and entry status through POSIX calls and keeps no state between them. A
 * link is judged as itself everywhere except in statusFollowingLinks, which uses stat and so
 * reports the target. Failed status calls are read differently by each function, so they cannot
 * stand in for one another.
 */
#include "platform/files/folders.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace tolvarin::platform {
std::optional<std::vector<FolderEntry>> listFolder(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        bool folder = e->d_type == DT_DIR;
        // Some file systems leave the type unknown. lstat then settles it without following a
        // link, and an entry whose status fails is listed as no folder.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            // "/a" and "/a/" both give "/a/x" for the name "x".
            const std::string full = path.empty() || path.back() == '/' ? path + name : path + "/" + name;
            folder = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({name, folder});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<EntryKind> statusFollowingLinks(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

bool hasEntry(const std::string& path) {
    struct stat st {};
    if (path.empty())
        return false;
    // ENOTDIR means that a parent is not a folder, so nothing can have this name; EACCES, for
    // example, counts as an entry.
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool isLinkOrJunction(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isReparsePoint(const std::string& path) {
    struct stat st {};
    if (path.empty())
        return false;
    // Unlike isLinkOrJunction, which answers false on a failed lstat.
    if (::lstat(path.c_str(), &st) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    return S_ISLNK(st.st_mode);
}
} // namespace tolvarin::platform
