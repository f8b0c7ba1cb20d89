#include "selfinstall/self_update.h"

#include "base/format.h"
#include "core/app.h"
#include "core/download.h"
#include "core/fetch.h"
#include "install/version_order.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/replace_exe.h"

namespace tolvarin::selfinstall {

namespace {
// The published record, or nothing when the service cannot tell: the check is silent.
std::optional<AppInfo> publishedInfo(core::App& app) {
    auto info = core::fetchRecord<AppInfo>(
        app, platform::HttpRequest{"GET", app.api + std::string(kAppInfoPath), {}, {}}, "app.json",
        kAppInfoLimit, decodeAppInfo);
    if (!info.ok() || !info.value())
        return std::nullopt;
    return std::move(*info.value());
}
} // namespace

bool selfUpdate(core::App& app, const SelfSystem& system) {
    if (!system.selfManaged)
        return false;
    const std::string installed = installedExe();
    if (!isInstalledCopy(system.currentExe(), installed, system.resolve))
        return false;
    const std::optional<AppInfo> info = publishedInfo(app);
    if (!info || !install::newer(info->Version, system.version))
        return false;
    if (const std::string running = system.runningDigest(); !running.empty() && running == info->Sha256)
        return false;

    const Result<std::string> bytes = core::download(app, std::string(kPublishedExePath), info->Sha256);
    if (!bytes.ok()) {
        app.logf("mise à jour de l'app : %v", bytes.error());
        return false;
    }
    const Result<std::string> aside = replaceExecutable(installed, bytes.value());
    if (!aside.ok()) {
        app.logf("mise à jour de l'app : %v", aside.error());
        return false;
    }
    const std::string previous = app.readState(&core::State::InstalledVersion);
    app.editState([&](core::State& s) { s.InstalledVersion = info->Version; });
    app.saveState();
    app.logf("app mise à jour : %s -> %s", system.version, info->Version);
    const Status started = system.start(installed);
    if (started.ok())
        return true;
    // The new build was put in place but does not run (blocked, removed or damaged): this copy goes back
    // under the installed name, so that the Run value and the shortcuts start a program that runs, and goes
    // on.
    const Status restored = restoreExecutable(installed, aside.value());
    app.editState([&](core::State& s) { s.InstalledVersion = previous; });
    app.saveState();
    app.logf("mise à jour de l'app : %v", rollbackError(started.error(), restored));
    return false;
}

} // namespace tolvarin::selfinstall
