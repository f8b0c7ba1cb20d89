#include "selfinstall/autostart.h"

#include "platform/env/env.h"
#include "platform/files/file_info.h"
#include "platform/processes/self_path.h"
#include "platform/registry/registry.h"
#include "selfinstall/install_paths.h"

namespace tolvarin::selfinstall {

namespace {
constexpr auto kHive = platform::RegistryHive::CurrentUser;

// Whether Task Manager's switch says off. Only the first byte counts, so only that one is read.
bool switchedOffInTaskManager() {
    const auto approval =
        platform::readRegistryBinary(kHive, std::string(kStartupApprovedKey), std::string(kRunValue), 1);
    return approval && !approval->empty() && (static_cast<unsigned char>(approval->front()) & 1) != 0;
}
} // namespace

bool fitsRunCommand(std::string_view command) {
    return command.size() <= kRunCommandLimit;
}

std::optional<RunCommand> runCommandFor(const std::string& exe, const std::string& localAppData) {
    if (RunCommand plain{"\"" + exe + "\"", false}; fitsRunCommand(plain.text))
        return plain;
    if (localAppData.empty() || !exe.starts_with(localAppData) || exe.size() == localAppData.size() ||
        (exe[localAppData.size()] != '\\' && exe[localAppData.size()] != '/'))
        return std::nullopt;
    RunCommand expandable{"\"%LOCALAPPDATA%" + exe.substr(localAppData.size()) + "\"", true};
    if (!fitsRunCommand(expandable.text))
        return std::nullopt;
    return expandable;
}

bool autostartEnabled() {
    return platform::registryValueIsString(kHive, std::string(kRunKey), std::string(kRunValue)) &&
           !switchedOffInTaskManager();
}

void setAutostartPath(bool on, const std::string& path) {
    const std::optional<RunCommand> command =
        on ? runCommandFor(path, platform::getEnv("LOCALAPPDATA")) : std::nullopt;
    if (command)
        (void)platform::setRegistryString(kHive, std::string(kRunKey), std::string(kRunValue), command->text,
                                          command->expandable ? platform::RegistryText::Expandable
                                                              : platform::RegistryText::Plain);
    else
        (void)platform::deleteRegistryValue(kHive, std::string(kRunKey), std::string(kRunValue));
}

void setAutostart(bool on) {
    const std::string installed = installedExe();
    setAutostartPath(on, platform::fileInfo(installed).ok() ? installed : platform::runningExePath());
    // A missing key or value is fine: either way Windows reads the entry as enabled.
    if (on)
        (void)platform::deleteRegistryValue(kHive, std::string(kStartupApprovedKey), std::string(kRunValue));
}

} // namespace tolvarin::selfinstall
