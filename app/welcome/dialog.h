#pragma once
// The program's dialogs: an OK box in front of every window, with the information or the warning icon, and a
// Yes/No question. The one place where the boxes' look is decided.
#include "platform/tray/message_box.h"

#include <string_view>

namespace tolvarin::welcome {

enum class DialogKind { Information, Warning };

// The style of a dialog: its kind's icon, always topmost and brought to the front.
platform::MessageBoxStyle dialogStyle(DialogKind kind);

// Shows the dialog and blocks the calling thread until the user closes it. Title and text are UTF-8.
void showDialog(std::string_view title, std::string_view text, DialogKind kind);

// The style of a question: Yes and No (Yes the default), the question icon, topmost and brought to the front.
platform::MessageBoxStyle questionStyle();

// Asks a question and blocks the calling thread until the user answers; true for Yes.
bool askYesNo(std::string_view title, std::string_view text);

} // namespace tolvarin::welcome
