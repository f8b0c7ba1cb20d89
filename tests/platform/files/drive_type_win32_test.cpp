// Drive types as the system reports them: each answer of the system, and live, the system's own drive is a
// fixed disk, a letter without a drive is none.
#include "platform/files/drive_type.h"
#include "platform/files/drive_type_win32.h"
#include "platform/files/working_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace tolvarin::platform {

// A network drive and a DVD drive are left out of the search for the game, fixed and removable disks are
// searched: a mix-up there either stalls the search or misses a game on a USB disk.
TEST(DriveTypeOfCode, EachAnswerOfTheSystem) {
    const struct {
        unsigned code;
        DriveType type;
    } rows[] = {
        {DRIVE_UNKNOWN, DriveType::Unknown},     {DRIVE_NO_ROOT_DIR, DriveType::None},
        {DRIVE_REMOVABLE, DriveType::Removable}, {DRIVE_FIXED, DriveType::Fixed},
        {DRIVE_REMOTE, DriveType::Network},      {DRIVE_CDROM, DriveType::Optical},
        {DRIVE_RAMDISK, DriveType::RamDisk},     {7, DriveType::Unknown},
        {0xFFFFFFFFu, DriveType::Unknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(driveTypeOfCode(row.code), row.type) << row.code;
}

TEST(DriveTypeLive, SystemDriveIsFixedAndAMissingLetterIsNone) {
    const std::string system = systemFolder();
    ASSERT_GE(system.size(), 2u);
    ASSERT_EQ(system[1], ':') << system;
    EXPECT_EQ(driveType(system[0]), DriveType::Fixed) << system;
    EXPECT_EQ(driveType(static_cast<char>(system[0] - 'A' + 'a')), DriveType::Fixed) << "either case";

    const DWORD present = GetLogicalDrives();
    char missing = 0;
    for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter)
        if ((present & (1u << (letter - 'A'))) == 0)
            missing = letter;
    ASSERT_NE(missing, 0) << "every letter is taken";
    EXPECT_EQ(driveType(missing), DriveType::None) << missing;
}

} // namespace tolvarin::platform
