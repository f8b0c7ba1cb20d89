#include "platform/os/text_win32.h"
#include "platform/tray/message_box.h"

#include <windows.h>

namespace tolvarin::platform {
static_assert(MB_OK == 0x0 && MB_YESNO == 0x4 && MB_ICONQUESTION == 0x20 && MB_ICONINFORMATION == 0x40 &&
                  MB_ICONWARNING == 0x30 && MB_SETFOREGROUND == 0x10000 && MB_TOPMOST == 0x40000,
              "messageBoxFlags uses the values of <windows.h>");

void showMessageBox(std::string_view title, std::string_view text, MessageBoxStyle style) {
    const std::wstring wideTitle = widen(title);
    const std::wstring wideText = widen(text);
    MessageBoxW(nullptr, wideText.c_str(), wideTitle.c_str(), static_cast<UINT>(messageBoxFlags(style)));
}

bool askMessageBox(std::string_view title, std::string_view text, MessageBoxStyle style) {
    const std::wstring wideTitle = widen(title);
    const std::wstring wideText = widen(text);
    return MessageBoxW(nullptr, wideText.c_str(), wideTitle.c_str(),
                       static_cast<UINT>(messageBoxFlags(style))) == IDYES;
}
} // namespace tolvarin::platform
