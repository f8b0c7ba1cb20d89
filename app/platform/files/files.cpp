// The parts of the file functions that are the same on every system.
#include "platform/files/files.h"

#include "platform/files/held_retry.h"

namespace tolvarin::platform {

Result<std::string> readFile(const std::string& path, std::uint64_t limit) {
    std::string data;
    TOLVARIN_TRY(readFileInto(path, data, limit));
    return data;
}

Status renameReplace(const std::string& from, const std::string& to, Durability durability) {
    return renameRetried(from, to, durability, kFileCallPatience);
}

// A freshly unpacked folder may be read by a scanner for tens of seconds: its swap waits longer.
Status renameFolder(const std::string& from, const std::string& to) {
    return renameRetried(from, to, Durability::Cached, kFolderSwapPatience);
}

} // namespace tolvarin::platform
