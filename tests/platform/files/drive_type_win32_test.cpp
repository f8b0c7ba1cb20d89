// Drive types as the system reports them: the system's own drive is a fixed disk, a letter without a drive
// is none.
#include "platform/files/drive_type.h"
#include "platform/files/working_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace tolvarin::platform {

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
