#pragma once
// The line logger: "YYYY/MM/DD HH:MM:SS message\n", each line written whole, lines of different threads
// never interleaved.
#include "base/clock.h"
#include "base/timestamp.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tolvarin::platform {
class AppendFile;
}

namespace tolvarin::core {

// The log line for a message at a given local time; a line feed is added unless the message has one.
std::string logLine(const base::Timestamp& localTime, std::string_view message);

class Logger {
public:
    using Sink = std::function<void(std::string_view)>;
    // Lines are stamped with `clock`'s time; the real wall clock unless a test gives its own.
    explicit Logger(Sink sink, base::WallClock* clock = nullptr);

    void write(std::string_view message);

    static std::unique_ptr<Logger> toFile(std::shared_ptr<platform::AppendFile> file);
    static std::unique_ptr<Logger> toStdout();
    static std::unique_ptr<Logger> toStderr();

private:
    std::mutex mu_;
    Sink sink_;
    base::WallClock& clock_;
};

} // namespace tolvarin::core
