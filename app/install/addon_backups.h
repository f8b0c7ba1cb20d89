#pragma once
// What a folder swap leaves in a client's Interface\AddOns folder: the staging folder ".tolvarin-new" and
// backups of the folders being replaced. The backup of <name> is ".tolvarin-old-<name>"; while that name is
// taken by a backup that cannot be removed (another program holds a file in it), the next swap sets the
// folder aside as ".tolvarin-old-<name>.<n>" (n = 2, 3, ...) instead, so that one held file never blocks
// later updates. Before a backup is removed, the mark file ".tolvarin-removing" is written into it and stays
// until last: a removal that stops half-way leaves a marked backup, which is never put back. An unmarked
// backup whose folder is gone is the only copy of that addon and is put back under <name>; one whose folder
// exists is stale and removed. Dev-linked folders and their backups are never touched.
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
// The mark written into a backup before it is removed.
inline constexpr const char* kRemovingMark = ".tolvarin-removing";

// The backups of `name` in `addons` that exist, the newest first: the numbered ones from the highest number
// down, then the plain one.
std::vector<std::string> backupsOf(const std::string& addons, const std::string& name);

// The first free backup name of `name`: the plain one, else the first free numbered one.
std::string freeBackupName(const std::string& addons, const std::string& name);

// Marks the backup and removes it, the mark last. True when nothing of that name is left; a missing backup is
// gone already. A backup that cannot be marked is not removed.
bool removeBackup(const std::string& backup);

// Puts the newest unmarked backup of `name` back under `name` when the folder has no entry at all (links not
// followed).
void restoreBackup(const std::string& addons, const std::string& name);

// restoreBackup for every name that has a backup in `addons`.
void restoreBackups(const std::string& addons);

// restoreBackups for the AddOns folder of every forever client of the state's game root, each under its lock
// (addons_lock.h). Call under app.mu.
void restoreClientBackups(core::App& app);

// Removes the staging folder, and every backup of `names` whose folder exists.
void clearLeftovers(const std::string& addons, const std::vector<std::string>& names);

} // namespace tolvarin::install
