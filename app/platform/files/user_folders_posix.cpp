/*
 * Answers both folder queries with empty text, meaning unknown.
 */
#include "platform/files/user_folders.h"

namespace tolvarin::platform {

std::string desktopFolder() {
    return {};
}

std::string startMenuProgramsFolder() {
    return {};
}

} // namespace tolvarin::platform
