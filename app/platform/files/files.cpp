// The parts of the file functions that are the same on every system.
#include "platform/files/files.h"

namespace tolvarin::platform {

Result<std::string> readFile(const std::string& path, std::uint64_t limit) {
    std::string data;
    TOLVARIN_TRY(readFileInto(path, data, limit));
    return data;
}

} // namespace tolvarin::platform
