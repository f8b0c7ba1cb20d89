#pragma once
// UTF-8 <-> UTF-16 at the Windows boundary. Only app/platform uses this header.
#include <string>
#include <string_view>

namespace tolvarin::platform {
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// A UTF-8 path as the Windows file functions take it: absolute paths in their long form (longPathForm,
// long_path.h).
std::wstring widePath(std::string_view utf8);
// The system's text for a Win32 error code, without its line end.
std::string win32ErrorText(unsigned long code);
} // namespace tolvarin::platform
