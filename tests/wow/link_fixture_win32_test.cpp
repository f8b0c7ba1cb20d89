/*
 * Makes real directory links on Windows for tests that need them. A symbolic link takes one system
 * call and a check of its result; a junction is made as an empty folder that is then given a
 * mount-point reparse buffer. Both functions report failure by returning false, so a test can skip
 * its case.
 */
#include "link_fixture.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <winioctl.h>

#include <cstring>
#include <vector>

namespace tolvarin::wow {

bool makeFolderSymlink(const std::string& target, const std::string& link) {
    const std::wstring wlink = platform::widen(link);
    // The second flag lets a process without administrator rights make the link when Windows is in
    // developer mode.
    if (!CreateSymbolicLinkW(wlink.c_str(), platform::widen(target).c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    // Wine 8 reports success without making anything.
    const DWORD attrs = GetFileAttributesW(wlink.c_str());
    // The attributes are those of the link itself, not of its target, so a real link shows the
    // reparse flag.
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool makeJunction(const std::string& target, const std::string& link) {
    const std::wstring wlink = platform::widen(link);
    // This also fails when `link` already exists, so the removal further down can only concern a
    // folder made here.
    if (!CreateDirectoryW(wlink.c_str(), nullptr))
        return false;
    // A mount-point reparse buffer: tag, sizes, then the substitute name (\??\ + target) and an empty print
    // name, each followed by a zero character.
    const std::wstring substitute = L"\\??\\" + platform::widen(target);
    // The sizes in the buffer are in bytes, not characters. For the target C:\t the substitute
    // name has 8 characters, so `subBytes` is 16, `pathBytes` 20, the data length 28 and the whole
    // buffer 36.
    const auto subBytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
    const USHORT pathBytes = static_cast<USHORT>(subBytes + 2 * sizeof(wchar_t));
    std::vector<BYTE> buffer(8 + 8 + pathBytes, 0);
    auto put16 = [&](std::size_t at, USHORT v) { std::memcpy(buffer.data() + at, &v, sizeof v); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, sizeof tag);
    put16(4, static_cast<USHORT>(8 + pathBytes));               // ReparseDataLength
    put16(8, 0);                                                // SubstituteNameOffset
    put16(10, subBytes);                                        // SubstituteNameLength
    put16(12, static_cast<USHORT>(subBytes + sizeof(wchar_t))); // PrintNameOffset
    put16(14, 0);                                               // PrintNameLength
    std::memcpy(buffer.data() + 16, substitute.data(), subBytes);

    // Backup semantics are required to open a folder, and the other flag opens the folder itself
    // instead of following a link.
    HANDLE h = CreateFileW(wlink.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD got = 0;
    const BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), nullptr, 0, &got, nullptr);
    CloseHandle(h);
    if (!ok)
        RemoveDirectoryW(wlink.c_str());
    return ok != 0;
}

} // namespace tolvarin::wow
