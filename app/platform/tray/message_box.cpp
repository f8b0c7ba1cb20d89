#include "platform/tray/message_box.h"

namespace tolvarin::platform {
// The values of MB_OK, MB_YESNO, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONQUESTION, MB_SETFOREGROUND and
// MB_TOPMOST; the Windows build checks them against <windows.h>.
unsigned long messageBoxFlags(MessageBoxStyle style) {
    unsigned long flags = 0x0; // MB_OK
    if (hasStyle(style, MessageBoxStyle::IconInformation))
        flags |= 0x40;
    if (hasStyle(style, MessageBoxStyle::IconWarning))
        flags |= 0x30;
    if (hasStyle(style, MessageBoxStyle::YesNo))
        flags |= 0x4;
    if (hasStyle(style, MessageBoxStyle::IconQuestion))
        flags |= 0x20;
    if (hasStyle(style, MessageBoxStyle::SetForeground))
        flags |= 0x10000;
    if (hasStyle(style, MessageBoxStyle::Topmost))
        flags |= 0x40000;
    return flags;
}
} // namespace tolvarin::platform
