#pragma once
// What an interrupted folder swap leaves in a client's Interface\AddOns folder: the staging folder
// ".tolvarin-new" and backups ".tolvarin-old-<name>" of the folders being replaced. A backup whose folder is
// gone is the only copy of that addon and is put back; one whose folder exists is stale. Dev-linked folders
// and their backups are never touched.
#include <string>
#include <vector>

namespace tolvarin::core {
struct App;
}

namespace tolvarin::install {

// The prefix of a backup folder's name, followed by the name of the folder it saves.
inline constexpr const char* kBackupPrefix = ".tolvarin-old-";
// The staging folder of an extraction.
inline constexpr const char* kStagingName = ".tolvarin-new";

// Renames the backup of `name` back to it when the folder has no entry at all (links not followed).
void restoreBackup(const std::string& addons, const std::string& name);

// Every backup in `addons` whose folder has no entry at all (links not followed) is renamed back to it.
void restoreBackups(const std::string& addons);

// restoreBackups for the AddOns folder of every forever client of the state's game root.
void restoreClientBackups(core::App& app);

// Removes the staging folder, and the backups of `names` whose folder exists.
void clearLeftovers(const std::string& addons, const std::vector<std::string>& names);

} // namespace tolvarin::install
