/*
 * Checks that combined styles become the flag word a Windows message box takes. The expected
 * values are written out as numbers: the information icon in front is 0x40000 for topmost, 0x10000
 * for the foreground and 0x40 for the icon, together 0x50040.
 */
#include "platform/tray/message_box.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

using namespace platform;

TEST(MessageBox, StylesGiveTheWindowsFlags) {
    struct Case {
        MessageBoxStyle style;
        unsigned long flags;
    };
    const MessageBoxStyle front = MessageBoxStyle::SetForeground | MessageBoxStyle::Topmost;
    const Case cases[] = {
        {MessageBoxStyle::Ok, 0x0},
        {MessageBoxStyle::IconInformation | front, 0x50040},
        {MessageBoxStyle::IconWarning | front, 0x50030},
        {MessageBoxStyle::IconInformation, 0x40},
        // MB_YESNO | MB_ICONQUESTION: Yes is the default button (MB_DEFBUTTON1 is 0).
        {MessageBoxStyle::YesNo | MessageBoxStyle::IconQuestion | front, 0x50024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageBoxFlags(c.style), c.flags) << static_cast<unsigned>(c.style);
}

} // namespace tolvarin::platform
