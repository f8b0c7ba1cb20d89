#include "platform/processes.h"

#include "platform/handle_win32.h"
#include "platform/text_win32.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cwchar>
#include <iterator>

namespace tolvarin::platform {
Result<std::vector<std::string>> runningProcessNames() {
    // Closed on every way out, also when building the list throws.
    const KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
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
