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

} // namespace tolvarin::welcome
