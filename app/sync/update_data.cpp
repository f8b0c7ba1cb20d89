#include "sync/update_data.h"

#include "core/app.h"
#include "core/download.h"
#include "core/fetch.h"
#include "core/sha.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"
#include "sync/manifest.h"
#include "wow/addons_lock.h"
#include "wow/clients.h"
#include "wow/dev_link.h"

#include <optional>

namespace tolvarin::sync {

namespace {
Result<std::optional<Manifest>> fetchManifest(core::App& app) {
    return core::fetchRecord<Manifest>(
        app, platform::HttpRequest{"GET", app.api + "/v1/data/manifest.json", {}, {}}, "manifeste",
        kManifestLimit, decodeManifest);
}
} // namespace

Status updateData(core::App& app) {
    TOLVARIN_TRY_ASSIGN(const auto fetched, fetchManifest(app));
    if (!fetched)
        return {};
    const Manifest& manifest = *fetched;
    const auto live = manifest.Files.find("Live.lua");
    if (live == manifest.Files.end())
        return {};
    const std::string& expected = live->second.Sha256;

    std::optional<std::string> data;
    const std::string wowDir = app.readState(&core::State::WowDir);
    // The clients are found anew, as in every step of a sync: a game installed or moved while the program
    // runs is picked up by the next sync, without a restart.
    for (const wow::Client& client : wow::findClients(wowDir)) {
        // The route data goes into the guide addon's folder, which another copy may be swapping.
        const wow::AddonsLock lock = wow::lockAddons(app, client.Dir);
        if (!lock || wow::isDevLink(client.Addon))
            continue;
        const std::string target = platform::joinPath(client.Addon, "Data", "Live.lua");
        // A copy longer than any download cannot match; reading one byte past the limit is enough to see it.
        auto current = platform::readFile(target, core::kDownloadLimit + 1);
        if (current.ok() && core::sha(current.value()) == expected)
            continue;
        if (!data) {
            TOLVARIN_TRY_ASSIGN(data, core::download(app, "/v1/data/Live.lua", expected));
        }
        const std::string side = target + ".tmp";
        if (Status failed = platform::writeFile(side, *data, 0644); !failed.ok()) {
            app.logf("écriture impossible dans %s : %v", client.Addon, failed.error());
            continue;
        }
        if (Status failed = platform::renameReplace(side, target); !failed.ok()) {
            (void)platform::removeTree(side);
            app.logf("écriture impossible dans %s : %v", client.Addon, failed.error());
            continue;
        }
        app.logf("données du %s installées dans %s", manifest.Date, client.Dir);
    }

    app.editState([&](core::State& s) { s.DataDate = manifest.Date; });
    app.saveState();
    return {};
}

} // namespace tolvarin::sync
