#include "platform/files/folders.h"
#include "platform/os/handle_win32.h"
#include "platform/os/text_win32.h"

#include <optional>
#include <windows.h>

#include <winioctl.h>

#include <algorithm>

namespace tolvarin::platform {
namespace {
bool isLinkTag(DWORD tag) {
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

// Windows always reports a reparse point's tag. Wine shows a Unix symbolic link as a reparse point whose tag
// it cannot report (0 in a listing, ERROR_NOT_A_REPARSE_POINT when asked): that is a link too.
constexpr DWORD kUnknownTag = 0;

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
        const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // For a reparse point the listing carries its tag in dwReserved0.
        const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                          (isLinkTag(data.dwReserved0) || data.dwReserved0 == kUnknownTag);
        entries.push_back({narrow(name), directory && !link});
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
    const KernelHandle file(CreateFileW(
        wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return false;
    // The reparse data begins with its tag; symbolic links and mount points (junctions) are the kinds that
    // can be read as a link target. Wine's Unix links carry the attribute but no reparse data.
    alignas(DWORD) unsigned char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD got = 0;
    if (!DeviceIoControl(file.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &got,
                         nullptr))
        return GetLastError() == ERROR_NOT_A_REPARSE_POINT;
    if (got < sizeof(DWORD))
        return false;
    DWORD tag = 0;
    std::copy(buffer, buffer + sizeof tag, reinterpret_cast<unsigned char*>(&tag));
    return isLinkTag(tag);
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
