#include "platform/files/folders.h"
#include "platform/files/reparse_tag.h"
#include "platform/files/reparse_tag_win32.h"
#include "platform/os/handle_win32.h"
#include "platform/os/text_win32.h"

#include <optional>
#include <windows.h>

#include <algorithm>

namespace tolvarin::platform {
namespace {
// Windows treats '*' and '?' in a name given to FindFirstFile as wildcards; no real file has them.
bool hasWildcard(const std::wstring& path) {
    return path.find_first_of(L"*?") != std::wstring::npos;
}
} // namespace

std::optional<std::vector<FolderEntry>> listFolder(const std::string& path) {
    if (path.empty() || hasWildcard(widen(path)))
        return std::nullopt;
    std::wstring pattern = widePath(path);
    if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    const FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        // An empty folder still lists (it has "." and ".."); only a drive root may report no files at all.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return std::vector<FolderEntry>{};
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // For a reparse point the listing carries its tag in dwReserved0.
        entries.push_back({narrow(name), entersFolder(data.dwFileAttributes, data.dwReserved0)});
    } while (FindNextFileW(find.get(), &data));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        return std::nullopt;
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<EntryKind> statusFollowingLinks(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (wide.empty())
        return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes))
        return std::nullopt;
    DWORD attrs = attributes.dwFileAttributes;
    if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Those attributes describe the link itself; opening the path reaches its target.
        const KernelHandle file(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file)
            return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file.get(), &info))
            return std::nullopt;
        attrs = info.dwFileAttributes;
    }
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::Other;
}

bool hasEntry(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (wide.empty())
        return false;
    // GetFileAttributesW reports a link itself, not what it points to.
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD code = GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND && code != ERROR_INVALID_DRIVE;
}

bool isLinkOrJunction(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (wide.empty())
        return false;
    const DWORD attrs = GetFileAttributesW(wide.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // The same rule as for the walks: what they would not enter is a link here.
    return !entersReparseTag(reparseTagOf(wide));
}

bool isReparsePoint(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (wide.empty())
        return false;
    const DWORD attrs = GetFileAttributesW(wide.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES)
        return (attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const DWORD code = GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND && code != ERROR_INVALID_DRIVE;
}

} // namespace tolvarin::platform
