#pragma once
// The player's shell folders where the shortcuts live.
#include <string>

namespace tolvarin::platform {

// The desktop folder of the user (CSIDL_DESKTOPDIRECTORY); empty when unknown, and on POSIX.
std::string desktopFolder();

// The Start menu's Programs folder of the user (CSIDL_PROGRAMS); empty when unknown, and on POSIX.
std::string startMenuProgramsFolder();

} // namespace tolvarin::platform
