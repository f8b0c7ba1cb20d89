#include "selfinstall/autostart.h"

#include "platform/file_info.h"
#include "platform/registry.h"
#include "platform/self_path.h"
#include "selfinstall/install_paths.h"

namespace tolvarin::selfinstall {

bool autostartEnabled() {
    return platform::registryValueIsString(platform::RegistryHive::CurrentUser, std::string(kRunKey),
                                           std::string(kRunValue));
}

void setAutostartPath(bool on, const std::string& path) {
    const auto hive = platform::RegistryHive::CurrentUser;
    if (on)
        (void)platform::setRegistryString(hive, std::string(kRunKey), std::string(kRunValue),
                                          "\"" + path + "\"");
    else
        (void)platform::deleteRegistryValue(hive, std::string(kRunKey), std::string(kRunValue));
}

void setAutostart(bool on) {
    const std::string installed = installedExe();
    setAutostartPath(on, platform::fileInfo(installed).ok() ? installed : platform::runningExePath());
}

} // namespace tolvarin::selfinstall
