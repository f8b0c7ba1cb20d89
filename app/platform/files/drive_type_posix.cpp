/*
 * Gives None whatever the letter, without asking the system.
 */
#include "platform/files/drive_type.h"

namespace tolvarin::platform {
DriveType driveType(char) {
    return DriveType::None;
}
} // namespace tolvarin::platform
