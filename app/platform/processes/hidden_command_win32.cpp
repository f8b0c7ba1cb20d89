#include "platform/files/working_folder.h"
#include "platform/os/handle_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"
#include "platform/processes/hidden_command.h"

#include <windows.h>

#include <cwctype>

namespace tolvarin::platform {

namespace {
bool sameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

// This process's environment block with `variables` set: each "NAME=value" string followed by a zero, and one
// more zero at the end.
std::wstring environmentBlock(const EnvironmentVariables& variables) {
    std::vector<std::pair<std::wstring, std::wstring>> added;
    for (const auto& [name, value] : variables)
        added.emplace_back(widen(name), widen(value));
    std::wstring block;
    if (wchar_t* current = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring_view text(entry);
            // Names such as "=C:" (the current folders of drives) begin with '='.
            const std::size_t eq = text.find(L'=', 1);
            const std::wstring_view name = text.substr(0, eq);
            bool replaced = false;
            for (const auto& variable : added)
                replaced = replaced || sameNameIgnoringCase(name, variable.first);
            if (!replaced)
                block.append(text).push_back(L'\0');
        }
        FreeEnvironmentStringsW(current);
    }
    for (const auto& [name, value] : added)
        block.append(name).append(L"=").append(value).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}
} // namespace

Status startHiddenCommand(const std::string& program, const std::string& tail,
                          const EnvironmentVariables& variables, const std::string& folder) {
    const std::wstring application = widen(program);
    std::wstring commandLine = L"\"" + application + L"\" " + widen(tail);
    std::wstring environment = environmentBlock(variables);
    const std::wstring currentFolder = widen(folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &info))
        return systemError("démarrage de " + program, GetLastError());
    // Nothing of the helper is kept: its handles are closed at once.
    const KernelHandle thread{info.hThread}, process{info.hProcess};
    return {};
}

} // namespace tolvarin::platform
