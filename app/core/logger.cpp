/*
 * Turns a message into one stamped, newline-ended line and passes it to a sink: a file, standard
 * output or standard error for the three factories. The mutex belongs to one Logger, so it orders
 * only the callers of that object.
 */
#include "core/logger.h"

#include "platform/env/console.h"
#include "platform/env/wall_clock.h"
#include "platform/files/files.h"

#include <cstdio>

namespace tolvarin::core {

std::string logLine(const base::Timestamp& localTime, std::string_view message) {
    const base::CivilTime c = localTime.civil();
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%04lld/%02d/%02d %02d:%02d:%02d ", static_cast<long long>(c.year),
                  c.month, c.day, c.hour, c.minute, c.second);
    std::string line = prefix;
    line += message;
    // The prefix is never empty, so back() is valid even for an empty message.
    if (line.back() != '\n')
        line += '\n';
    return line;
}

Logger::Logger(Sink sink, base::WallClock* clock)
    : sink_(std::move(sink)), clock_(clock ? *clock : platform::systemWallClock()) {}

void Logger::write(std::string_view message) {
    // Formatting happens before the lock, so the mutex is held only while the sink runs.
    const std::string line = logLine(clock_.now(), message);
    std::lock_guard lock(mu_);
    sink_(line);
}

std::unique_ptr<Logger> Logger::toFile(std::shared_ptr<platform::AppendFile> file) {
    return std::make_unique<Logger>([file](std::string_view line) { file->write(line); });
}

std::unique_ptr<Logger> Logger::toStdout() {
    return std::make_unique<Logger>([](std::string_view line) { platform::writeStdout(line); });
}

std::unique_ptr<Logger> Logger::toStderr() {
    return std::make_unique<Logger>([](std::string_view line) { platform::writeStderr(line); });
}

} // namespace tolvarin::core
