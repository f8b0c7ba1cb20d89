#include "welcome/message_box.h"

namespace tolvarin::welcome {

platform::MessageBoxStyle boxStyle(bool warn) {
    using platform::MessageBoxStyle;
    return (warn ? MessageBoxStyle::IconWarning : MessageBoxStyle::IconInformation) |
           MessageBoxStyle::SetForeground | MessageBoxStyle::Topmost;
}

void messageBox(std::string_view title, std::string_view text, bool warn) {
    platform::showMessageBox(title, text, boxStyle(warn));
}

} // namespace tolvarin::welcome
