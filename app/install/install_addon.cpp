#include "install/install_addon.h"

#include "core/app.h"
#include "core/download.h"
#include "core/fetch.h"
#include "install/addon_backups.h"
#include "install/addon_info.h"
#include "install/extract_folders.h"
#include "install/version_order.h"
#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/http/http.h"
#include "wow/addons_lock.h"
#include "wow/dev_link.h"
#include "wow/forever_clients.h"
#include "wow/toc_version.h"

#include <optional>

namespace tolvarin::install {

namespace {
constexpr std::uint64_t kAddonInfoLimit = 65536;

// The published record; success with no value when nothing is published (404).
Result<std::optional<AddonInfo>> publishedAddon(core::App& app) {
    return core::fetchRecord<AddonInfo>(app,
                                        platform::HttpRequest{"GET", app.api + "/v1/data/addon.json", {}, {}},
                                        "addon.json", kAddonInfoLimit, decodeAddonInfo);
}

bool needsInstall(const std::string& installed, const std::string& published) {
    return installed.empty() || installed.find('@') != std::string::npos || newer(published, installed);
}
} // namespace

Status installAddon(core::App& app) {
    auto published = publishedAddon(app);
    if (!published.ok())
        return published.error();
    if (!published.value())
        return {};
    const AddonInfo& info = *published.value();

    std::optional<std::string> archive; // fetched at the first client that needs it
    for (const std::string& client : wow::foreverClients(app.readState().WowDir)) {
        const std::string addons = platform::joinPath(client, "Interface", "AddOns");
        const std::string folder = platform::joinPath(addons, "Tolvarin");
        // Everything below looks at the folder as it is once no other copy works in it.
        const wow::AddonsLock lock = wow::lockAddons(app, client);
        if (!lock)
            continue;
        clearLeftovers(addons, {"Tolvarin"});
        if (wow::isDevLink(folder) || !needsInstall(wow::tocVersion(folder), info.Version))
            continue;
        if (!archive) {
            auto fetched = core::download(app, "/v1/data/Tolvarin.zip", info.Sha256);
            if (!fetched.ok())
                return fetched.error();
            archive = std::move(fetched.value());
        }
        auto zip = ZipArchive::openMemory(*archive);
        // The install marker is written into the unpacked folder, so that it is swapped in with it.
        Status failed =
            zip.ok() ? extractFolders(*zip.value(), addons, {"Tolvarin"},
                                      {AddedFile{"Tolvarin", ".installed-by-tolvarin-app", info.Version}})
                     : Status(zip.error());
        if (!failed.ok()) {
            app.logf("installation impossible dans %s : %v", client, failed.error());
            continue;
        }
        app.logf("Tolvarin %s installé dans %s", info.Version, client);
        app.editState([&](core::State& s) { s.AddonVersion = info.Version; });
    }
    app.saveState();
    return {};
}

} // namespace tolvarin::install
