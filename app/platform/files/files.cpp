// The parts of the file functions that are the same on every system.
#include "platform/files/files.h"

namespace tolvarin::platform {

Result<std::string> readFile(const std::string& path, std::uint64_t limit) {
    std::string data;
    if (Status read = readFileInto(path, data, limit); !read.ok())
        return read.error();
    return data;
}

} // namespace tolvarin::platform
