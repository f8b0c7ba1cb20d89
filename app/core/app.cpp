#include "core/app.h"

#include "core/build_settings.h"
#include "platform/env/data_folder.h"
#include "platform/files/files.h"
#include "platform/os/paths.h"

#include <cstdint>
#include <string_view>

namespace tolvarin::core {

namespace {
// state.json is read up to this size; a larger file is damaged.
constexpr std::uint64_t kStateLimit = 64u << 20;

bool blank(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Fills `state` from the file; false when the file holds something that could not be read (a read error
// other than a missing file, a size over the limit, text that is not a JSON object). A missing or blank
// file holds nothing to lose.
bool loadState(const std::string& path, State& state) {
    auto bytes = platform::readFile(path, kStateLimit + 1);
    if (!bytes.ok())
        return bytes.error().kind == ErrorKind::NotFound;
    if (bytes->size() > kStateLimit)
        return false;
    if (auto decoded = decodeStateObject(bytes.value())) {
        state = std::move(*decoded);
        return true;
    }
    return blank(bytes.value());
}
} // namespace

std::string dataDir() {
    const std::string base = platform::appDataFolder();
    return base.empty() ? std::string("Tolvarin") : platform::joinPath(base, "Tolvarin");
}

std::unique_ptr<App> newApp(const std::string& api) {
    return newAppInDir(api, dataDir());
}

std::unique_ptr<App> newAppInDir(const std::string& api, const std::string& dir) {
    auto app = std::make_unique<App>();
    app->api = api;
    app->dir = dir;
    app->siteAddress = build::siteAddress;
    app->githubApi = build::githubApi;
    app->githubWeb = build::githubWeb;
    app->http = platform::HttpClient::create();

    (void)platform::makeDirs(dir, 0755);

    std::shared_ptr<platform::AppendFile> file =
        platform::AppendFile::open(platform::joinPath(dir, "app.log"), 0644);
    app->log = file ? Logger::toFile(std::move(file)) : Logger::toStderr();

    app->unreadableStateFile_ = !loadState(platform::joinPath(dir, "state.json"), app->state_);
    return app;
}

void App::saveState() {
    std::lock_guard lock(stateMu_);
    const std::string bytes = encodeState(state_);
    const std::string file = platform::joinPath(dir, "state.json");
    if (unreadableStateFile_) {
        // The unreadable file may still hold the player's data: it is kept aside, never overwritten.
        if (Status aside = platform::renameReplace(file, file + ".bad");
            !aside.ok() && aside.error().kind != ErrorKind::NotFound)
            return;
        unreadableStateFile_ = false;
    }
    const std::string tmp = platform::joinPath(dir, "state.json.tmp");
    if (!platform::writeFile(tmp, bytes, 0644).ok())
        return;
    (void)platform::renameReplace(tmp, file);
}

} // namespace tolvarin::core
