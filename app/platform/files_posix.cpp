#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
Error systemError(const char* what, const std::string& path, int err) {
    return Error{std::string(what) + " " + path + " : " + std::strerror(err)};
}
} // namespace

Result<std::string> readFile(const std::string& path, std::uint64_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemError("ouverture de", path, errno);
    std::string data;
    char buffer[65536];
    while (data.size() < limit) {
        const std::uint64_t want = std::min<std::uint64_t>(sizeof buffer, limit - data.size());
        const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(want));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return systemError("lecture de", path, err);
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

Status writeFile(const std::string& path, std::string_view data, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return systemError("ouverture de", path, errno);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return systemError("écriture de", path, err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        return systemError("écriture de", path, errno);
    return std::nullopt;
}

Status renameReplace(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return Error{"renommage de " + from + " en " + to + " : " + std::strerror(errno)};
    return std::nullopt;
}
} // namespace platform

namespace platform {
namespace {
// Owns a descriptor that open has already checked, so the destructor closes it without a test.
class PosixAppendFile final : public AppendFile {
public:
    explicit PosixAppendFile(int fd) : fd_(fd) {}
    ~PosixAppendFile() override { ::close(fd_); }
    bool write(std::string_view data) override {
        // A record normally goes out in the first call; the loop goes on only after an
        // interruption or a short write.
        while (!data.empty()) {
            const ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0 && errno == EINTR)
                continue;
            // A result of 0 counts as failure too, otherwise the loop would repeat the same call
            // without end.
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

private:
    int fd_;
};
} // namespace

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixAppendFile>(fd);
}
} // namespace platform
