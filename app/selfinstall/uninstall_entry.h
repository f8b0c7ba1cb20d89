#pragma once
// The program's entry in Settings > Apps (and Control Panel > Programs): the key Tolvarin under the current
// user's Uninstall key. Every registry failure is silent, as for the Run value.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvarin::selfinstall {

inline constexpr std::string_view kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolvarin";

struct UninstallValue {
    std::string name;
    std::variant<std::string, std::uint32_t> data; // REG_SZ or REG_DWORD
};

// The entry's values for the installed executable `exe` (in the folder `folder`) of `version`, `exeBytes`
// long: the display name, version and publisher, the icon, the install folder, the size in KB (rounded up),
// no Modify nor Repair buttons, and the command that uninstalls.
std::vector<UninstallValue> uninstallEntryValues(const std::string& exe, const std::string& folder,
                                                 std::string_view version, std::uint64_t exeBytes);

// Whether the key holds exactly these values (each with its type and data).
bool uninstallEntryMatches(const std::vector<UninstallValue>& values);

// Creates the key and writes the values, unless it already holds them.
void writeUninstallEntry(const std::vector<UninstallValue>& values);

// The entry for the installed executable of this version in the install folder, its size read from the file.
// Nothing when the file cannot be read.
void refreshUninstallEntry(const std::string& installedExe, std::string_view version);

// Deletes the key.
void removeUninstallEntry();

} // namespace tolvarin::selfinstall
