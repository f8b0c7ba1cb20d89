#pragma once
// The program's dialogs: an OK box in front of every window, with the information or the warning icon. The
// one place where the boxes' look is decided.
#include "platform/message_box.h"

#include <string_view>

namespace tolvarin::welcome {

enum class DialogKind { Information, Warning };

// The style of a dialog: its kind's icon, always topmost and brought to the front.
platform::MessageBoxStyle dialogStyle(DialogKind kind);

// Shows the dialog and blocks the calling thread until the user closes it. Title and text are UTF-8.
void showDialog(std::string_view title, std::string_view text, DialogKind kind);

} // namespace tolvarin::welcome
