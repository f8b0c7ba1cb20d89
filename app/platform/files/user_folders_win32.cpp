/*
 * Asks the Windows shell for the user's folders by CSIDL and gives empty text when it fails.
 */
#include "platform/files/user_folders.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <shlobj.h>

namespace tolvarin::platform {

namespace {
std::string shellFolder(int csidl) {
    wchar_t path[MAX_PATH + 1] = {};
    // SHGFP_TYPE_CURRENT asks for the folder's present place, even after a move.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return narrow(path);
}
} // namespace

std::string desktopFolder() {
    return shellFolder(CSIDL_DESKTOPDIRECTORY);
}

std::string startMenuProgramsFolder() {
    return shellFolder(CSIDL_PROGRAMS);
}

} // namespace tolvarin::platform
