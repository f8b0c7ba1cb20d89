/*
 * Makes a symbolic link by starting ln on the Unix side and removes it with rm. Both paths are
 * first converted to Unix names, which works only where kernel32 offers the conversion; elsewhere
 * the object stays empty and its destructor does nothing. As the started programs cannot be waited
 * for, their effect is polled through the Windows view of the path.
 */
#include "support/unix_link_win32.h"

#include "platform/os/text_win32.h"

#include <windows.h>

namespace tolvarin::test {

namespace {
// The Unix name of an existing Windows path (Wine's kernel32 exports the conversion); empty elsewhere.
std::string unixName(const std::string& path) {
    using Convert = char*(CDECL*)(LPCWSTR);
    // The step through void* avoids the compiler's warning about casts between unlike function
    // types.
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr)
        return {};
    char* name = convert(platform::widen(path).c_str());
    if (name == nullptr)
        return {};
    std::string result = name;
    // The name was allocated on the process heap, so it must be freed there once copied.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

bool isListed(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Starts a Unix program; Wine gives no handle to wait on for it.
bool startUnix(const std::string& command) {
    // CreateProcessW may write to its command line, so it needs a buffer of its own that can be
    // changed.
    std::wstring line = platform::widen(command);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    return true;
}

// Waits up to 5 s for `path` to be listed (or gone).
bool awaitListed(const std::wstring& path, bool listed) {
    for (int wait = 0; wait < 500 && isListed(path) != listed; ++wait)
        Sleep(10);
    return isListed(path) == listed;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}
} // namespace

UnixLink::UnixLink(const std::string& target, const std::string& link) : link_(link) {
    const std::size_t cut = link.find_last_of('\\');
    if (cut == std::string::npos)
        return;
    const std::string unixTarget = unixName(target);
    // The link does not exist yet, so only its folder can be converted; the last part of the name
    // is added by hand.
    const std::string unixFolder = unixName(link.substr(0, cut));
    if (unixTarget.empty() || unixFolder.empty())
        return;
    // Set before ln starts, so that the destructor still removes a link that appeared too late to
    // count as made.
    unixLink_ = unixFolder + "/" + link.substr(cut + 1);
    if (!startUnix("/bin/ln -s -- " + quoted(unixTarget) + " " + quoted(unixLink_)))
        return;
    const std::wstring wide = platform::widen(link);
    // Being listed is not enough: an ordinary file or folder already at that path would be listed
    // too.
    made_ = awaitListed(wide, true) && (GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

UnixLink::~UnixLink() {
    if (unixLink_.empty() || !startUnix("/bin/rm -f -- " + quoted(unixLink_)))
        return;
    (void)awaitListed(platform::widen(link_), false);
}

} // namespace tolvarin::test
