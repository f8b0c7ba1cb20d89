#include "core/app.h"

#include "core/build_settings.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <system_error>

namespace tolvarin::core {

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

    std::error_code ec;
    fs::create_directories(platform::u8path(dir), ec);

    std::shared_ptr<platform::AppendFile> file = platform::AppendFile::open(platform::joinPath(dir, "app.log"), 0644);
    app->log = file ? Logger::toFile(std::move(file)) : Logger::toStderr();

    if (auto bytes = platform::readFile(platform::joinPath(dir, "state.json"), 64u << 20); bytes.ok())
        app->state = decodeState(bytes.value());
    return app;
}

void App::saveState() {
    std::lock_guard lock(stateMu);
    const std::string bytes = encodeState(state);
    const std::string tmp = platform::joinPath(dir, "state.json.tmp");
    if (!platform::writeFile(tmp, bytes, 0644).ok())
        return;
    (void)platform::renameReplace(tmp, platform::joinPath(dir, "state.json"));
}

} // namespace tolvarin::core
