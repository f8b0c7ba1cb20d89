#include "platform/files.h"
#include "platform/text_win32.h"

#include <windows.h>

#include <algorithm>

namespace platform {
namespace {
Error systemError(const char* what, const std::string& path, DWORD code) {
    return Error{std::string(what) + " " + path + " : " + win32ErrorText(code)};
}

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};
} // namespace

Result<std::string> readFile(const std::string& path, std::uint64_t limit) {
    Handle file{CreateFileW(widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE)
        return systemError("ouverture de", path, GetLastError());
    std::string data;
    char buffer[65536];
    while (data.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(sizeof buffer, limit - data.size()));
        DWORD got = 0;
        if (!ReadFile(file.h, buffer, want, &got, nullptr))
            return systemError("lecture de", path, GetLastError());
        if (got == 0)
            break;
        data.append(buffer, got);
    }
    return data;
}

Status writeFile(const std::string& path, std::string_view data, unsigned mode) {
    (void)mode; // Windows has no mode bits; files are created writable.
    Handle file{CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE)
        return systemError("ouverture de", path, GetLastError());
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.h, data.data() + done, chunk, &written, nullptr))
            return systemError("écriture de", path, GetLastError());
        done += written;
    }
    return std::nullopt;
}

Status renameReplace(const std::string& from, const std::string& to) {
    if (!MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return Error{"renommage de " + from + " en " + to + " : " + win32ErrorText(GetLastError())};
    return std::nullopt;
}
} // namespace platform

namespace platform {
namespace {
class Win32AppendFile final : public AppendFile {
public:
    explicit Win32AppendFile(HANDLE h) : h_(h) {}
    ~Win32AppendFile() override { CloseHandle(h_); }
    bool write(std::string_view data) override {
        while (!data.empty()) {
            DWORD written = 0;
            if (!WriteFile(h_, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) ||
                written == 0)
                return false;
            data.remove_prefix(written);
        }
        return true;
    }

private:
    HANDLE h_;
};
} // namespace

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, unsigned) {
    HANDLE h = CreateFileW(widen(path).c_str(), FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<Win32AppendFile>(h);
}
} // namespace platform
