/*
 * Shows notices and yes/no questions through the platform's message box. The flags are built apart
 * from the calls that show them, and both kinds of box ask for the foreground and stay topmost, so
 * other windows do not cover them.
 */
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

platform::MessageBoxStyle questionStyle() {
    using platform::MessageBoxStyle;
    return MessageBoxStyle::YesNo | MessageBoxStyle::IconQuestion | MessageBoxStyle::SetForeground |
           MessageBoxStyle::Topmost;
}

bool askYesNo(std::string_view title, std::string_view text) {
    return platform::askMessageBox(title, text, questionStyle());
}

} // namespace tolvarin::welcome
