#include "selfinstall/uninstall_entry.h"

#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "selfinstall/install_paths.h"

namespace tolvarin::selfinstall {

namespace {
constexpr auto kHive = platform::RegistryHive::CurrentUser;
const std::string kKey(kUninstallKey);

// Type is checked apart from text, so a value with the right text but another registry type counts
// as different and is written again.
bool holds(const UninstallValue& value) {
    if (const auto* text = std::get_if<std::string>(&value.data))
        return platform::readRegistryString(kHive, kKey, value.name) == *text &&
               platform::registryValueIsString(kHive, kKey, value.name);
    return platform::readRegistryDword(kHive, kKey, value.name) == std::get<std::uint32_t>(value.data);
}
} // namespace

std::vector<UninstallValue> uninstallEntryValues(const std::string& exe, const std::string& folder,
                                                 std::string_view version, std::uint64_t exeBytes) {
    // Rounds up to whole kilobytes, the unit of EstimatedSize: 1024 bytes give 1, 1025 give 2. The
    // value is capped below because a DWORD holds 32 bits.
    const std::uint64_t kilobytes = (exeBytes + 1023) / 1024;
    return {
        {"DisplayName", std::string("Tolvarin")},
        {"DisplayVersion", std::string(version)},
        {"Publisher", std::string("Tolvarin")},
        {"DisplayIcon", exe + ",0"},
        {"InstallLocation", folder},
        {"EstimatedSize", static_cast<std::uint32_t>(kilobytes > 0xffffffffu ? 0xffffffffu : kilobytes)},
        {"NoModify", std::uint32_t{1}},
        {"NoRepair", std::uint32_t{1}},
        {"UninstallString", "\"" + exe + "\" -uninstall"},
    };
}

// Looks only at the listed values; others under the key do not count as a difference.
bool uninstallEntryMatches(const std::vector<UninstallValue>& values) {
    for (const UninstallValue& value : values)
        if (!holds(value))
            return false;
    return true;
}

void writeUninstallEntry(const std::vector<UninstallValue>& values) {
    if (uninstallEntryMatches(values) || !platform::createRegistryKey(kHive, kKey).ok())
        return;
    // One difference rewrites the whole list. A failed write is dropped, and the next refresh
    // finds the mismatch and tries again.
    for (const UninstallValue& value : values) {
        if (const auto* text = std::get_if<std::string>(&value.data))
            (void)platform::setRegistryString(kHive, kKey, value.name, *text);
        else
            (void)platform::setRegistryDword(kHive, kKey, value.name, std::get<std::uint32_t>(value.data));
    }
}

void refreshUninstallEntry(const std::string& installedExe, std::string_view version) {
    const auto info = platform::fileInfo(installedExe);
    // Without the file's size nothing is written, and an existing entry stays as it was.
    if (!info.ok())
        return;
    writeUninstallEntry(uninstallEntryValues(installedExe, installDir(), version, info.value().size));
}

void removeUninstallEntry() {
    (void)platform::deleteRegistryKey(kHive, kKey);
}

} // namespace tolvarin::selfinstall
