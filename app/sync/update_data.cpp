#include "sync/update_data.h"

#include "core/app.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "core/download.h"
#include "sync/http_client.h"
#include "sync/manifest.h"
#include "core/sha.h"
#include "wow/clients.h"
#include "wow/dev_link.h"

#include <optional>
#include <system_error>

namespace {
Result<std::optional<Manifest>> fetchManifest(App& app) {
    auto sent = httpClient().send(platform::HttpRequest{"GET", app.api + "/v1/data/manifest.json", {}, {}});
    if (!sent.ok())
        return sent.error();
    std::unique_ptr<platform::HttpResponse> response = std::move(sent.value());
    if (response->status() == 404)
        return std::optional<Manifest>();
    if (response->status() != 200)
        return errorf("manifeste : HTTP %d", response->status());
    auto body = platform::readBody(*response, kManifestLimit);
    if (!body.ok())
        return body.error();
    auto manifest = decodeManifest(body.value());
    if (!manifest.ok())
        return manifest.error();
    return std::optional<Manifest>(std::move(manifest.value()));
}
} // namespace

Status updateData(App& app) {
    auto fetched = fetchManifest(app);
    if (!fetched.ok())
        return fetched.error();
    if (!fetched.value())
        return std::nullopt;
    const Manifest& manifest = *fetched.value();
    const auto live = manifest.Files.find("Live.lua");
    if (live == manifest.Files.end())
        return std::nullopt;
    const std::string& expected = live->second.Sha256;

    std::optional<std::string> data;
    const std::string wowDir = app.editState([](State& s) { return s.WowDir; });
    for (const Client& client : findClients(wowDir)) {
        if (isDevLink(client.Addon))
            continue;
        const std::string target = joinPath(client.Addon, "Data", "Live.lua");
        // A copy longer than any download cannot match; reading one byte past the limit is enough to see it.
        auto current = platform::readFile(target, kDownloadLimit + 1);
        if (current.ok() && sha(current.value()) == expected)
            continue;
        if (!data) {
            auto downloaded = download(app, "/v1/data/Live.lua", expected);
            if (!downloaded.ok())
                return downloaded.error();
            data = std::move(downloaded.value());
        }
        const std::string side = target + ".tmp";
        if (Status failed = platform::writeFile(side, *data, 0644)) {
            app.logf("écriture impossible dans %s : %v", client.Addon, *failed);
            continue;
        }
        if (Status failed = platform::renameReplace(side, target)) {
            std::error_code ec;
            fs::remove(u8path(side), ec);
            app.logf("écriture impossible dans %s : %v", client.Addon, *failed);
            continue;
        }
        app.logf("données du %s installées dans %s", manifest.Date, client.Dir);
    }

    app.editState([&](State& s) { s.DataDate = manifest.Date; });
    app.saveState();
    return std::nullopt;
}
