/*
 * Fills FileInfo from one stat call, or returns a French error with the path and errno.
 */
#include "base/timestamp.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/os/system_error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tolvarin::platform {
Result<FileInfo> fileInfo(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return systemError("état de " + path, errno);
    FileInfo info;
    info.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds, their scale and the nanoseconds go in separately, so no product that could overflow
    // is formed here.
    info.modifiedUnixNanos = base::boundedNanos(st.st_mtim.tv_sec, 1000000000, st.st_mtim.tv_nsec);
    info.isFolder = S_ISDIR(st.st_mode);
    return info;
}
} // namespace tolvarin::platform
