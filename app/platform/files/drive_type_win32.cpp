/*
 * Builds the root path of a drive letter, asks Windows for its type and maps the answer to
 * DriveType in a separate function that needs no drive.
 */
#include "platform/files/drive_type_win32.h"
#include "platform/files/drive_type.h"

#include <windows.h>

namespace tolvarin::platform {
DriveType driveTypeOfCode(unsigned code) {
    switch (code) {
    case DRIVE_FIXED:
        return DriveType::Fixed;
    case DRIVE_REMOVABLE:
        return DriveType::Removable;
    case DRIVE_REMOTE:
        return DriveType::Network;
    case DRIVE_CDROM:
        return DriveType::Optical;
    case DRIVE_RAMDISK:
        return DriveType::RamDisk;
    case DRIVE_NO_ROOT_DIR:
        return DriveType::None;
    default:
        return DriveType::Unknown;
    }
}

DriveType driveType(char letter) {
    // The cast through unsigned char keeps a negative char from being sign-extended into another
    // wide character.
    const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(letter)), L':', L'\\', L'\0'};
    return driveTypeOfCode(GetDriveTypeW(root));
}
} // namespace tolvarin::platform
