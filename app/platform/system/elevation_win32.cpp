#include "platform/system/elevation.h"

#include "platform/files/paths.h"
#include "platform/processes/command_line.h"
#include "platform/system/com_win32.h"
#include "platform/system/handle_win32.h"
#include "platform/system/system_error.h"
#include "platform/system/text_win32.h"

#include <windows.h>

#include <exdisp.h>
#include <oleauto.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <string>

namespace tolvarin::platform {

namespace {
// The token's answer for one fixed-size information class; false when it cannot be read.
template <class T> bool tokenInformation(HANDLE process, TOKEN_INFORMATION_CLASS kind, T& value) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw))
        return false;
    const KernelHandle token(raw);
    DWORD size = 0;
    return GetTokenInformation(token.get(), kind, &value, sizeof value, &size) && size == sizeof value;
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
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    if (!tokenInformation(GetCurrentProcess(), TokenElevationType, type))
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

DesktopShell desktopShell() {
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
    TOKEN_ELEVATION elevation{};
    if (!tokenInformation(process.get(), TokenElevation, elevation))
        return DesktopShell::Unreadable;
    return elevation.TokenIsElevated != 0 ? DesktopShell::Elevated : DesktopShell::Unelevated;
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
