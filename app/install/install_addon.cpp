#include "install/install_addon.h"

#include "core/app.h"
#include "core/download.h"
#include "core/fetch.h"
#include "install/addon_info.h"
#include "install/install_in_clients.h"
#include "install/version_order.h"
#include "platform/network/http.h"
#include "platform/os/paths.h"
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

// An empty installed version, or one containing '@', leads to an install without any comparison;
// otherwise the published version must be newer.
bool needsInstall(const std::string& installed, const std::string& published) {
    return installed.empty() || installed.find('@') != std::string::npos || newer(published, installed);
}
} // namespace

Status installAddon(core::App& app) {
    TOLVARIN_TRY_ASSIGN(const auto published, publishedAddon(app));
    if (!published)
        return {};
    const AddonInfo& info = *published;

    std::string bytes; // what the archive reads from, for as long as it is open
    AddonFolders guide;
    guide.folders = {"Tolvarin"};
    guide.version = wow::tocVersion;
    guide.needed = [&](const std::vector<std::string>& installed) {
        return needsInstall(installed.front(), info.Version);
    };
    guide.fetch = [&]() -> Result<FetchedArchive> {
        TOLVARIN_TRY_ASSIGN(bytes, core::download(app, "/v1/data/Tolvarin.zip", info.Sha256));
        auto zip = ZipArchive::openMemory(bytes);
        if (!zip.ok())
            return FetchedArchive{nullptr, zip.error()};
        return FetchedArchive{std::move(zip.value()), {}};
    };
    // The install marker is written into the unpacked folder, so that it is swapped in with it.
    guide.added = {AddedFile{"Tolvarin", ".installed-by-tolvarin-app", info.Version}};
    guide.report = [&](const std::string& client, const std::vector<std::string>&, const Status& outcome) {
        if (!outcome.ok()) {
            app.logf("installation impossible dans %s : %v", client, outcome.error());
            return;
        }
        app.logf("Tolvarin %s installé dans %s", info.Version, client);
        app.editState([&](core::State& s) { s.AddonVersion = info.Version; });
    };
    // The clients are found anew, as in every step of a sync: a game installed or moved while the program
    // runs is picked up by the next sync, without a restart.
    TOLVARIN_TRY(installInClients(app, wow::foreverClients(app.readState().WowDir), guide));
    app.saveState();
    return {};
}

} // namespace tolvarin::install
