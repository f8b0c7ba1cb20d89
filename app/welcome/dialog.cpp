/*
 * Gives the program's message boxes one look: each of the two showing functions takes its flags
 * from the matching style function and hands them to the platform call, so the style can be
 * checked without opening a box.
 */
#include "welcome/dialog.h"

namespace tolvarin::welcome {

platform::MessageBoxStyle dialogStyle(DialogKind kind) {
    using platform::MessageBoxStyle;
    return (kind == DialogKind::Warning ? MessageBoxStyle::IconWarning : MessageBoxStyle::IconInformation) |
           MessageBoxStyle::SetForeground | MessageBoxStyle::Topmost;
}

void showDialog(std::string_view title, std::string_view text, DialogKind kind) {
    platform::showMessageBox(title, text, dialogStyle(kind));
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
