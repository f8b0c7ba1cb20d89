#include "platform/shell/elevation.h"

#include "platform/os/com_win32.h"
#include "platform/os/handle_win32.h"
#include "platform/os/paths.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"
#include "platform/processes/command_line.h"

#include <windows.h>

#include <exdisp.h>
#include <oleauto.h>
#include <sddl.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

namespace tolvarin::platform {

namespace {
KernelHandle processToken(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    return KernelHandle(token);
}

// The token's answer for one fixed-size information class; false when it cannot be read.
template <class T> bool tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, T& value) {
    DWORD size = 0;
    return GetTokenInformation(token, kind, &value, sizeof value, &size) && size == sizeof value;
}

// The token's user as a SID text ("S-1-5-21-..."); empty when it cannot be read.
std::wstring tokenUser(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // A user's SID takes well under a kilobyte.
    if (size == 0 || size > 4096)
        return {};
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    wchar_t* raw = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &raw))
        return {};
    const LocalMemory<wchar_t> text(raw);
    return text.get();
}

constexpr const wchar_t* kLayersKey =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

enum class Layers { None, RunAsAdministrator, Unreadable };

// The compatibility layers set for `program` under `root`\`key`: up to 1024 characters, a few words in
// practice.
Layers programLayers(HKEY root, const std::wstring& key, const std::wstring& program) {
    std::wstring text(1024 + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegGetValueW(root, key.c_str(), program.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return Layers::None;
    if (status != ERROR_SUCCESS)
        return Layers::Unreadable;
    text.resize(wcsnlen(text.data(), size / sizeof(wchar_t)));
    return layersRunAsAdministrator(narrow(text)) ? Layers::RunAsAdministrator : Layers::None;
}

// A BSTR owned for one call.
class Bstr {
public:
    explicit Bstr(const std::wstring& text)
        : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }
    explicit operator bool() const { return text_ != nullptr; }

private:
    BSTR text_;
};

VARIANT textVariant(const Bstr& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text.get(); // still owned by `text`
    return value;
}

VARIANT numberVariant(LONG number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

Error shellError(const std::string& program, const char* step, HRESULT result) {
    return systemError("démarrage par le bureau de " + program + " : " + step,
                       static_cast<unsigned long>(result));
}
} // namespace

Elevation processElevation() {
    const KernelHandle token = processToken(GetCurrentProcess());
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    if (!token || !tokenInformation(token.get(), TokenElevationType, type))
        return Elevation::Default;
    switch (type) {
    case TokenElevationTypeFull:
        return Elevation::Full;
    case TokenElevationTypeLimited:
        return Elevation::Limited;
    default:
        return Elevation::Default;
    }
}

DesktopShell desktopShell(const std::string& program) {
    const HWND shell = GetShellWindow();
    if (shell == nullptr)
        return DesktopShell::Absent;
    DWORD processId = 0;
    if (GetWindowThreadProcessId(shell, &processId) == 0 || processId == 0)
        return DesktopShell::Absent;
    // The limited right is the one a process of another user or of a lower level still grants.
    const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return DesktopShell::Unreadable;
    const KernelHandle token = processToken(process.get());
    TOKEN_ELEVATION elevation{};
    if (!token || !tokenInformation(token.get(), TokenElevation, elevation))
        return DesktopShell::Unreadable;
    if (elevation.TokenIsElevated != 0)
        return DesktopShell::Elevated;
    // The shell's user may be another account than this process's (an administrator's password typed
    // into a standard account's prompt): its settings are in its own hive.
    const std::wstring user = tokenUser(token.get());
    if (user.empty())
        return DesktopShell::Unreadable;
    const std::optional<bool> elevates = programRunsAsAdministrator(narrow(user), program);
    if (!elevates)
        return DesktopShell::Unreadable;
    return *elevates ? DesktopShell::ElevatesProgram : DesktopShell::Unelevated;
}

std::optional<bool> programRunsAsAdministrator(const std::string& userSid, const std::string& program) {
    const std::wstring path = widen(program);
    const Layers mine = programLayers(HKEY_USERS, widen(userSid) + L"\\" + kLayersKey, path);
    const Layers everyone = programLayers(HKEY_LOCAL_MACHINE, kLayersKey, path);
    if (mine == Layers::RunAsAdministrator || everyone == Layers::RunAsAdministrator)
        return true;
    if (mine == Layers::Unreadable || everyone == Layers::Unreadable)
        return std::nullopt;
    return false;
}

Status startThroughDesktop(const std::string& program, const std::vector<std::string>& arguments) {
    // The desktop's shell objects live in Explorer; this thread talks to them from an apartment of its own.
    const ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (!com.usable())
        return shellError(program, "COM indisponible", com.result());
    ComObject<IShellWindows> windows;
    HRESULT result =
        CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.out());
    if (FAILED(result))
        return shellError(program, "fenêtres du shell indisponibles", result);
    // The desktop window: its browser, its active view, the view's automation object and the shell's
    // dispatch behind it.
    VARIANT location = numberVariant(CSIDL_DESKTOP);
    VARIANT none;
    VariantInit(&none);
    long desktopWindow = 0;
    ComObject<IDispatch> desktop;
    result = windows->FindWindowSW(&location, &none, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                                   reinterpret_cast<IDispatch**>(desktop.out()));
    // S_FALSE: no desktop window is registered.
    if (result != S_OK || desktop.get() == nullptr)
        return shellError(program, "bureau introuvable", result == S_FALSE ? E_FAIL : result);
    ComObject<IServiceProvider> services;
    if (FAILED(result = desktop->QueryInterface(IID_IServiceProvider, services.out())))
        return shellError(program, "services du bureau indisponibles", result);
    ComObject<IShellBrowser> browser;
    if (FAILED(result = services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.out())))
        return shellError(program, "navigateur du bureau indisponible", result);
    ComObject<IShellView> view;
    if (FAILED(result = browser->QueryActiveShellView(reinterpret_cast<IShellView**>(view.out()))) ||
        view.get() == nullptr)
        return shellError(program, "vue du bureau indisponible", FAILED(result) ? result : E_FAIL);
    ComObject<IDispatch> background;
    if (FAILED(result = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.out())))
        return shellError(program, "objet de la vue indisponible", result);
    ComObject<IShellFolderViewDual> folderView;
    if (FAILED(result = background->QueryInterface(IID_IShellFolderViewDual, folderView.out())))
        return shellError(program, "vue du dossier indisponible", result);
    ComObject<IDispatch> application;
    if (FAILED(result = folderView->get_Application(reinterpret_cast<IDispatch**>(application.out()))) ||
        application.get() == nullptr)
        return shellError(program, "application du shell indisponible", FAILED(result) ? result : E_FAIL);
    ComObject<IShellDispatch2> shell;
    if (FAILED(result = application->QueryInterface(IID_IShellDispatch2, shell.out())))
        return shellError(program, "shell indisponible", result);

    const Bstr file(widen(program));
    const Bstr parameters(widen(windowsArguments(arguments)));
    const Bstr folder(u8path(program).parent_path().wstring());
    const Bstr verb(std::wstring{});
    if (!file || !parameters || !folder || !verb)
        return shellError(program, "mémoire", E_OUTOFMEMORY);
    // ShellExecute answers once the shell has the request; whether the program then starts is the shell's
    // affair (it reports its own failures to the player).
    if (FAILED(result = shell->ShellExecute(file.get(), textVariant(parameters), textVariant(folder),
                                            textVariant(verb), numberVariant(SW_SHOWNORMAL))))
        return shellError(program, "demande refusée", result);
    return {};
}

} // namespace tolvarin::platform
