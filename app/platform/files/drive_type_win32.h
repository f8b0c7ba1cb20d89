#pragma once
// What GetDriveTypeW's answer stands for, apart from the call, so that every answer can be shown without
// the drives that give it. Only app/platform uses this header.
#include "platform/files/drive_type.h"

namespace tolvarin::platform {
// `code` is GetDriveTypeW's result (a DRIVE_* value); any other value is Unknown.
DriveType driveTypeOfCode(unsigned code);
} // namespace tolvarin::platform
