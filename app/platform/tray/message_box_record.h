#pragma once
// The POSIX build records every message box it is asked to show, so that tests can read them back.
#include "platform/tray/message_box.h"

#include <string>
#include <vector>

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
