#include "install/addon_backups.h"

#include "base/text.h"
#include "core/app.h"
#include "platform/files/files.h"
#include "platform/files/folders.h"
#include "platform/os/paths.h"
#include "wow/addons_lock.h"
#include "wow/dev_link.h"
#include "wow/forever_clients.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace tolvarin::install {

namespace {
// Counts the plain name too: the candidates are the plain one, then ".2" up to ".100".
constexpr int kMostBackups = 100;

// The folder name and number (1: the plain backup) of a backup's name; nullopt for any other name.
std::optional<std::pair<std::string, int>> parseBackupName(std::string_view entry) {
    const std::string_view prefix = kBackupPrefix;
    if (!entry.starts_with(prefix) || entry.size() == prefix.size())
        return std::nullopt;
    const std::string_view rest = entry.substr(prefix.size());
    const std::size_t dot = rest.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) {
        const std::string_view digits = rest.substr(dot + 1);
        const bool numbered = base::isAsciiDigits(digits) && digits.size() <= 6 && digits[0] != '0';
        if (numbered && std::stoi(std::string(digits)) >= 2)
            return std::pair{std::string(rest.substr(0, dot)), std::stoi(std::string(digits))};
    }
    return std::pair{std::string(rest), 1};
}

// The inverse of parseBackupName: Foo with 1 gives the prefix and "Foo", with 3 the prefix and
// "Foo.3".
std::string backupName(const std::string& name, int number) {
    return kBackupPrefix + name + (number == 1 ? std::string() : "." + std::to_string(number));
}

bool isMarked(const std::string& backup) {
    return platform::hasEntry(platform::joinPath(backup, kRemovingMark));
}
} // namespace

std::vector<std::string> backupsOf(const std::string& addons, const std::string& name) {
    std::vector<std::pair<int, std::string>> found;
    for (const platform::FolderEntry& entry :
         platform::listFolder(addons).value_or(std::vector<platform::FolderEntry>{}))
        if (auto parsed = parseBackupName(entry.name); parsed && parsed->first == name)
            found.emplace_back(parsed->second, platform::joinPath(addons, entry.name));
    // Numbers 1, 3 and 2 come out as 3, 2, 1; restoreBackup relies on this order and takes the
    // first that it can use.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> paths;
    for (auto& [number, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

std::string freeBackupName(const std::string& addons, const std::string& name) {
    // A name whose status the system cannot report counts as taken; past a hundred of them the plain name is
    // given, and the rename into it reports what is wrong.
    for (int number = 1; number <= kMostBackups; ++number)
        if (const std::string path = platform::joinPath(addons, backupName(name, number));
            !platform::hasEntry(path))
            return path;
    return platform::joinPath(addons, backupName(name, 1));
}

bool removeBackup(const std::string& backup) {
    if (!platform::hasEntry(backup))
        return true;
    // A link is removed as a link: nothing is written through it.
    if (platform::isLinkOrJunction(backup))
        return platform::removeTree(backup).ok();
    // The mark must be in place before the first deletion; without it, an interrupted removal
    // would look like an intact backup.
    if (!platform::writeFile(platform::joinPath(backup, kRemovingMark), "").ok())
        return false;
    bool emptied = true;
    for (const platform::FolderEntry& entry :
         platform::listFolder(backup).value_or(std::vector<platform::FolderEntry>{}))
        if (entry.name != kRemovingMark)
            emptied = platform::removeTree(platform::joinPath(backup, entry.name)).ok() && emptied;
    // The mark goes with the folder itself, and only once the other entries are gone; after a
    // failure it stays.
    return emptied && platform::removeTree(backup).ok();
}

void restoreBackup(const std::string& addons, const std::string& name) {
    const std::string folder = platform::joinPath(addons, name);
    if (platform::hasEntry(folder))
        return;
    // A backup that cannot be renamed is passed over for the next older one.
    for (const std::string& backup : backupsOf(addons, name))
        if (!isMarked(backup) && platform::renameReplace(backup, folder).ok())
            return;
}

void restoreBackups(const std::string& addons) {
    // The names are gathered first, and a set handles a folder with several backups once, before
    // any rename changes the listing.
    std::set<std::string> names;
    for (const platform::FolderEntry& entry :
         platform::listFolder(addons).value_or(std::vector<platform::FolderEntry>{}))
        if (auto parsed = parseBackupName(entry.name))
            names.insert(parsed->first);
    for (const std::string& name : names)
        restoreBackup(addons, name);
}

void restoreClientBackups(core::App& app) {
    // The clients are found anew, as in every step of a sync: a game installed or moved while the program
    // runs is picked up by the next sync, without a restart.
    for (const std::string& client : wow::foreverClients(app.readState(&core::State::WowDir))) {
        const std::string addons = platform::joinPath(client, "Interface", "AddOns");
        if (!platform::hasEntry(addons))
            continue;
        // Another copy's swap in progress has backups that are not left over: they are looked at once it is
        // done.
        if (const wow::AddonsLock lock = wow::lockAddons(app, client))
            restoreBackups(addons);
    }
}

void clearLeftovers(const std::string& addons, const std::vector<std::string>& names) {
    (void)platform::removeTree(platform::joinPath(addons, kStagingName));
    for (const std::string& name : names) {
        const std::string folder = platform::joinPath(addons, name);
        // Without its folder a backup may be the only copy of the addon, so it is left for
        // restoreBackup.
        if (platform::hasEntry(folder) && !wow::isDevLink(folder))
            for (const std::string& backup : backupsOf(addons, name))
                (void)removeBackup(backup);
    }
}

} // namespace tolvarin::install
