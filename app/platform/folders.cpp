/*
 * Asks std::filesystem for the entry's own status; file_type::none, its answer to other errors,
 * counts as present.
 */
#include "platform/folders.h"

#include "platform/paths.h"

#include <system_error>

namespace tolvarin::platform {

bool hasEntry(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(u8path(path), ec).type() != fs::file_type::not_found;
}

} // namespace tolvarin::platform
