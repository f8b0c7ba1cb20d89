#include "platform/shell/web_address.h"

#include "base/format.h"
#include "platform/files/working_folder.h"
#include "platform/os/com_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <shellapi.h>

namespace tolvarin::platform {

Status openWebAddress(const std::string& address) {
    if (!isHttpsAddress(address))
        return base::errorf("ouverture de %q : pas une adresse https", address);
    // The shell may hand the address to a handler through COM: the calling thread needs it.
    const ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring file = widen(address);
    // The browser may outlive this program: it runs in a folder the player never needs to delete.
    const std::wstring folder = widen(systemFolder());
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC: the hand-over is finished when the call returns, whatever this thread does next (not a wait
    // for the browser). FLAG_NO_UI: a failure is this program's to report, not a system box.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return systemError("ouverture de " + address, GetLastError());
    return {};
}

} // namespace tolvarin::platform
