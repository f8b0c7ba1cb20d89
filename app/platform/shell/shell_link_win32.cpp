#include "platform/os/com_win32.h"
#include "platform/os/system_error.h"
#include "platform/os/text_win32.h"
#include "platform/shell/shell_link.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <system_error>
#include <thread>

namespace tolvarin::platform {

namespace {
// The link object's work, on a thread whose apartment is single-threaded.
Status writeInApartment(const std::string& linkPath, const ShellLink& link) {
    ComObject<IShellLinkW> shellLink;
    HRESULT result =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shellLink.out());
    if (FAILED(result))
        return systemError("raccourci " + linkPath + " : objet lien indisponible",
                           static_cast<unsigned long>(result));
    const std::wstring target = widen(link.target);
    const std::wstring folder = widen(link.workingFolder);
    const std::wstring icon = widen(link.iconFile);
    const std::wstring description = widen(link.description);
    if (FAILED(result = shellLink->SetPath(target.c_str())) ||
        FAILED(result = shellLink->SetWorkingDirectory(folder.c_str())) ||
        FAILED(result = shellLink->SetIconLocation(icon.c_str(), link.iconIndex)) ||
        FAILED(result = shellLink->SetDescription(description.c_str())))
        return systemError("raccourci " + linkPath + " : valeurs refusées",
                           static_cast<unsigned long>(result));
    ComObject<IPersistFile> file;
    if (FAILED(result = shellLink->QueryInterface(IID_IPersistFile, file.out())))
        return systemError("raccourci " + linkPath + " : enregistrement indisponible",
                           static_cast<unsigned long>(result));
    const std::wstring path = widen(linkPath);
    if (FAILED(result = file->Save(path.c_str(), TRUE)))
        return systemError("raccourci " + linkPath + " : enregistrement", static_cast<unsigned long>(result));
    return {};
}
} // namespace

Status writeShellLink(const std::string& linkPath, const ShellLink& link) {
    // The shell's objects expect a single-threaded apartment; in a multithreaded one they may not work as
    // documented.
    {
        const ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (SUCCEEDED(com.result()))
            return writeInApartment(linkPath, link);
        if (com.result() != RPC_E_CHANGED_MODE)
            return systemError("raccourci " + linkPath + " : COM indisponible",
                               static_cast<unsigned long>(com.result()));
    }
    // This thread is in the multithreaded apartment: a short-lived thread of its own makes the link.
    Status status;
    try {
        std::thread maker([&] {
            const ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            status = SUCCEEDED(com.result()) ? writeInApartment(linkPath, link)
                                             : systemError("raccourci " + linkPath + " : COM indisponible",
                                                           static_cast<unsigned long>(com.result()));
        });
        maker.join();
    } catch (const std::system_error& failure) {
        return Error{"raccourci " + linkPath + " : fil du shell impossible (" + failure.what() + ")"};
    }
    return status;
}

} // namespace tolvarin::platform
