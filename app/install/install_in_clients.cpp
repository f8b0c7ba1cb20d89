/*
 * Takes each client through a fixed run of checks under its AddOns lock, and stops at the first
 * one that settles the matter. What differs between addons comes in through the callbacks of
 * `addon`, while the fetched archive is the one thing carried from client to client.
 */
#include "install/install_in_clients.h"

#include "install/addon_backups.h"
#include "platform/os/paths.h"
#include "wow/addons_lock.h"
#include "wow/dev_link.h"

#include <algorithm>
#include <optional>

namespace tolvarin::install {

Status installInClients(core::App& app, const std::vector<std::string>& clients, const AddonFolders& addon) {
    std::optional<FetchedArchive> archive; // fetched at the first client that needs it
    for (const std::string& client : clients) {
        const std::string addons = platform::joinPath(client, "Interface", "AddOns");
        std::vector<std::string> paths;
        for (const std::string& name : addon.folders)
            paths.push_back(platform::joinPath(addons, name));
        // Everything below looks at the folders as they are once no other copy works in them.
        const wow::AddonsLock lock = wow::lockAddons(app, client);
        // A client whose lock is not had is passed over without a report.
        if (!lock)
            continue;
        clearLeftovers(addons, addon.folders);
        if (std::any_of(paths.begin(), paths.end(),
                        [](const std::string& path) { return wow::isDevLink(path); }))
            continue;
        std::vector<std::string> installed;
        for (const std::string& path : paths)
            installed.push_back(addon.version(path));
        if (!addon.needed(installed))
            continue;
        // An unreadable archive fills this too, so later clients get the same error without a
        // second fetch, whereas a failed fetch leaves the whole function.
        if (!archive) {
            TOLVARIN_TRY_ASSIGN(archive, addon.fetch());
        }
        const Status outcome = archive->zip
                                   ? extractFolders(*archive->zip, addons, addon.folders, addon.added)
                                   : archive->unreadable;
        addon.report(client, installed, outcome);
    }
    return {};
}

} // namespace tolvarin::install
