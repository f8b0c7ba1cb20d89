#include "platform/processes.h"

#include "platform/text_win32.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cwchar>
#include <iterator>

namespace tolvarin::platform {
namespace {
// The snapshot handle, closed on every way out (also when building the list throws).
class SnapshotHandle {
public:
    explicit SnapshotHandle(HANDLE h) : h_(h) {}
    ~SnapshotHandle() {
        if (valid())
            CloseHandle(h_);
    }
    SnapshotHandle(const SnapshotHandle&) = delete;
    SnapshotHandle& operator=(const SnapshotHandle&) = delete;

    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};
} // namespace

Result<std::vector<std::string>> runningProcessNames() {
    SnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return Error{"liste des processus : " + win32ErrorText(GetLastError())};

    std::vector<std::string> names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The walk ends at the first call that fails: the end of the list.
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        // The name field is read up to its first zero unit, never past its 260 units.
        const std::size_t length = wcsnlen(entry.szExeFile, std::size(entry.szExeFile));
        names.push_back(narrow(std::wstring_view(entry.szExeFile, length)));
    }
    return names;
}
} // namespace tolvarin::platform
