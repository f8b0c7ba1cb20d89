/*
 * Gives a test its own folder and builds paths inside it from '/' separated text. Paths are kept
 * as text and pass through the platform's conversions at each file system call. Errors are not
 * reported here, so a folder or file that could not be made shows up in the test's own checks.
 */
#include "support/temp_dir.h"

#include "platform/files/files.h"
#include "platform/os/paths.h"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

namespace tolvarin::test {

TempDir::TempDir(std::string_view hint) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    // The random number keeps processes running at once apart, and the counter keeps folders
    // within one process apart.
    const std::string name = "tolvarin-" + std::string(hint) + "-" + std::to_string(rd() % 1000000) + "-" +
                             std::to_string(counter++);
    path_ = platform::pathText(fs::temp_directory_path() / platform::u8path(name));
    std::error_code ec;
    fs::create_directories(platform::u8path(path_), ec);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(platform::u8path(path_), ec);
}

std::string TempDir::sub(std::string_view relative) const {
    fs::path p = platform::u8path(path_);
    std::string part;
    // Empty parts are skipped, so "a//b/" gives the same path as "a/b" and no trailing separator.
    for (char c : relative) {
        if (c == '/') {
            if (!part.empty())
                p /= platform::u8path(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        p /= platform::u8path(part);
    return platform::pathText(p);
}

std::string TempDir::write(std::string_view relative, std::string_view content) const {
    const std::string full = sub(relative);
    std::error_code ec;
    fs::create_directories(platform::u8path(full).parent_path(), ec);
    (void)platform::writeFile(full, content, 0644);
    return full;
}

std::string TempDir::mkdir(std::string_view relative) const {
    const std::string full = sub(relative);
    std::error_code ec;
    fs::create_directories(platform::u8path(full), ec);
    return full;
}

std::string readAll(const std::string& path) {
    auto r = platform::readFile(path);
    return r.ok() ? r.value() : std::string();
}

bool exists(const std::string& path) {
    // With an error code, a failed query gives false instead of throwing.
    std::error_code ec;
    return fs::exists(platform::u8path(path), ec);
}

} // namespace tolvarin::test
