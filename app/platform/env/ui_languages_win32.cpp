/*
 * Asks Windows for the language list in two calls, size first and then content, and splits it into
 * UTF-8 names.
 */
#include "platform/env/ui_languages.h"
#include "platform/os/text_win32.h"

#include <windows.h>

namespace tolvarin::platform {
std::vector<std::string> preferredUiLanguages() {
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return {};
    std::wstring buffer(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size))
        return {};
    // A double-zero-terminated list of names.
    std::vector<std::string> names;
    // For "fr-FR" and "en-US", start goes 0, 6, 12 and stops there, on the empty name that ends
    // the list.
    std::size_t start = 0;
    while (start < buffer.size() && buffer[start] != L'\0') {
        const std::size_t end = buffer.find(L'\0', start);
        names.push_back(narrow(std::wstring_view(buffer).substr(start, end - start)));
        start = end + 1;
    }
    return names;
}
} // namespace tolvarin::platform
