#pragma once
// Message boxes without an owner window: an OK box, or a question answered Yes or No; the only dialogs of the
// program.
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin::platform {

// What a box looks like; combine with |. A box has an OK button only (Ok is the empty set) unless YesNo.
enum class MessageBoxStyle : unsigned {
    Ok = 0,
    IconInformation = 1u << 0,
    IconWarning = 1u << 1,
    SetForeground = 1u << 2, // comes to the front
    Topmost = 1u << 3,       // stays above other windows
    YesNo = 1u << 4,         // Yes and No buttons, Yes the default
    IconQuestion = 1u << 5,
};

constexpr MessageBoxStyle operator|(MessageBoxStyle a, MessageBoxStyle b) {
    return static_cast<MessageBoxStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasStyle(MessageBoxStyle set, MessageBoxStyle flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

// The MessageBoxW flags (MB_*) of a style, as Windows numbers them.
unsigned long messageBoxFlags(MessageBoxStyle style);

// Shows the box and blocks the calling thread until the user closes it. Title and text are UTF-8.
// POSIX: writes one line to standard error and records the call (message_box_record below).
void showMessageBox(std::string_view title, std::string_view text, MessageBoxStyle style);

// Shows a YesNo box the same way; true when the user answered Yes. POSIX: records the call as showMessageBox
// does and answers No, the answer that changes nothing.
bool askMessageBox(std::string_view title, std::string_view text, MessageBoxStyle style);

} // namespace tolvarin::platform

// The POSIX build records every message box it is asked to show, so that tests can read them back.
namespace tolvarin::platform::message_box_record {
struct Call {
    std::string title;
    std::string text;
    MessageBoxStyle style = MessageBoxStyle::Ok;
};

// The boxes shown so far, oldest first.
std::vector<Call> calls();
void clear();
} // namespace tolvarin::platform::message_box_record
