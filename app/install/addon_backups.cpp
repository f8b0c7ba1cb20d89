#include "install/addon_backups.h"

#include "core/app.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "wow/dev_link.h"
#include "wow/forever_clients.h"

#include <string_view>
#include <system_error>

namespace tolvarin::install {

void restoreBackup(const std::string& addons, const std::string& name) {
    const std::string folder = platform::joinPath(addons, name);
    const std::string backup = platform::joinPath(addons, kBackupPrefix + name);
    if (!platform::hasEntry(folder) && platform::hasEntry(backup))
        (void)platform::renameReplace(backup, folder);
}

void restoreBackups(const std::string& addons) {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(platform::u8path(addons), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = platform::pathText(it->path().filename());
        if (entry.starts_with(kBackupPrefix) && entry.size() > std::string_view(kBackupPrefix).size())
            names.push_back(entry.substr(std::string_view(kBackupPrefix).size()));
    }
    for (const std::string& name : names)
        restoreBackup(addons, name);
}

void restoreClientBackups(core::App& app) {
    for (const std::string& client : wow::foreverClients(app.readState().WowDir))
        restoreBackups(platform::joinPath(client, "Interface", "AddOns"));
}

void clearLeftovers(const std::string& addons, const std::vector<std::string>& names) {
    (void)platform::removeTree(platform::joinPath(addons, kStagingName));
    for (const std::string& name : names) {
        const std::string folder = platform::joinPath(addons, name);
        if (platform::hasEntry(folder) && !wow::isDevLink(folder))
            (void)platform::removeTree(platform::joinPath(addons, kBackupPrefix + name));
    }
}

} // namespace tolvarin::install
