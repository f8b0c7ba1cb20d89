#include "platform/files/reparse_tag_win32.h"

#include "platform/files/reparse_tag.h"
#include "platform/os/handle_win32.h"

namespace tolvarin::platform {

DWORD reparseTagOf(const std::wstring& path) {
    // Windows treats '*' and '?' in a name given to FindFirstFile as wildcards (the long form's own "\\?\"
    // prefix aside): such a name would list other entries.
    const std::size_t nameStart = path.starts_with(L"\\\\?\\") ? 4 : 0;
    if (path.size() <= nameStart || path.find_first_of(L"*?", nameStart) != std::wstring::npos)
        return kUnknownReparseTag;
    WIN32_FIND_DATAW data{};
    const FindHandle find(
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    // For a reparse point the listing carries its tag in dwReserved0.
    if (!find || !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return kUnknownReparseTag;
    return data.dwReserved0;
}

bool entersFolder(DWORD attributes, DWORD tag) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) || entersReparseTag(tag);
}

} // namespace tolvarin::platform
