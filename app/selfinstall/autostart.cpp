#include "selfinstall/autostart.h"

#include "platform/env.h"
#include "platform/file_info.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/self_path.h"

namespace tolvarin::selfinstall {

namespace {
using platform::RegistryHive;

// LOCALAPPDATA\Programs\Tolvarin\TolvarinApp.exe; an empty LOCALAPPDATA is skipped by the join.
std::string installedExePath() {
    const std::string local = platform::getEnv("LOCALAPPDATA");
    if (local.empty())
        return platform::joinPath("Programs", "Tolvarin", "TolvarinApp.exe");
    return platform::joinPath(local, "Programs", "Tolvarin", "TolvarinApp.exe");
}
} // namespace

bool autostartEnabled() {
    return platform::registryValueIsString(RegistryHive::CurrentUser, std::string(kRunKey),
                                           std::string(kRunValue));
}

Status setAutostart(bool on) {
    if (!on)
        return platform::deleteRegistryValue(RegistryHive::CurrentUser, std::string(kRunKey),
                                             std::string(kRunValue));
    std::string exe = installedExePath();
    if (!platform::fileInfo(exe).ok())
        exe = platform::runningExePath();
    return setAutostartPath(exe);
}

Status setAutostartPath(const std::string& exe) {
    return platform::setRegistryString(RegistryHive::CurrentUser, std::string(kRunKey),
                                       std::string(kRunValue), "\"" + exe + "\"");
}

} // namespace tolvarin::selfinstall
