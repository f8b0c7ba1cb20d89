#include "base/timestamp.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <algorithm>

namespace tolvarin::platform {
Result<FileInfo> fileInfo(const std::string& path) {
    // Opened for attributes only (links followed), with every sharing mode, so the game may hold the file.
    const KernelHandle file(CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return systemError("état de " + path, GetLastError());
    BY_HANDLE_FILE_INFORMATION data;
    if (!GetFileInformationByHandle(file.get(), &data))
        return systemError("état de " + path, GetLastError());
    FileInfo info;
    info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // FILETIME counts 100 ns steps since 1601-01-01 UTC; a file may carry any value, zero included.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                data.ftLastWriteTime.dwLowDateTime;
    const std::int64_t sinceUnixEpoch =
        static_cast<std::int64_t>(std::min<std::uint64_t>(ticks, INT64_MAX)) - 116444736000000000LL;
    info.modifiedUnixNanos = base::boundedNanos(sinceUnixEpoch, 100, 0);
    info.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return info;
}
} // namespace tolvarin::platform
