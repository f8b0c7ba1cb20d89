/*
 * Converts names and values between UTF-8 and UTF-16 around the wide Windows environment calls.
 */
#include "platform/env/env.h"
#include "platform/os/text_win32.h"

#include <windows.h>

namespace tolvarin::platform {
std::string getEnv(const std::string& name) {
    const std::wstring wname = widen(name);
    // With no buffer the call returns the size including the terminating zero: 4 for "abc".
    DWORD size = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    size = GetEnvironmentVariableW(wname.c_str(), value.data(), size);
    // On success the second call returns the length without the zero, so 4 becomes 3.
    value.resize(size);
    return narrow(value);
}

void setEnv(const std::string& name, const std::string& value) {
    const std::wstring wname = widen(name);
    if (value.empty())
        SetEnvironmentVariableW(wname.c_str(), nullptr);
    else
        SetEnvironmentVariableW(wname.c_str(), widen(value).c_str());
}
} // namespace tolvarin::platform
