#include "platform/env/console.h"
#include "platform/tray/message_box.h"

#include <mutex>

namespace tolvarin::platform {
namespace {
struct Record {
    std::mutex mu;
    std::vector<message_box_record::Call> calls;
};

Record& record() {
    static Record r;
    return r;
}

// The text on one line: line feeds and backslashes written as escapes.
std::string oneLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}
} // namespace

void showMessageBox(std::string_view title, std::string_view text, MessageBoxStyle style) {
    {
        Record& r = record();
        std::lock_guard lock(r.mu);
        r.calls.push_back({std::string(title), std::string(text), style});
    }
    writeStderr("[" + oneLine(title) + "] " + oneLine(text) + "\n");
}

bool askMessageBox(std::string_view title, std::string_view text, MessageBoxStyle style) {
    showMessageBox(title, text, style);
    return false;
}

namespace message_box_record {
std::vector<Call> calls() {
    Record& r = record();
    std::lock_guard lock(r.mu);
    return r.calls;
}
void clear() {
    Record& r = record();
    std::lock_guard lock(r.mu);
    r.calls.clear();
}
} // namespace message_box_record
} // namespace tolvarin::platform
