#include "selfinstall/ensure_installed.h"

#include "core/app.h"
#include "install/version_order.h"
#include "platform/env/env.h"
#include "platform/files/file_info.h"
#include "platform/files/files.h"
#include "platform/processes/program_search.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/replace_exe.h"
#include "selfinstall/uninstall.h"

namespace tolvarin::selfinstall {

namespace {
// The installed copy records its version and makes the shortcuts still missing; failures are retried at
// the next start.
void settleInstalledCopy(core::App& app, const SelfSystem& system, const std::string& installed) {
    const core::State state = app.readState();
    if (state.InstalledVersion != system.version) {
        app.editState([&](core::State& s) { s.InstalledVersion = system.version; });
        app.saveState();
    }
    if (!state.ShortcutsDone && system.createShortcuts(installed).ok()) {
        app.editState([](core::State& s) { s.ShortcutsDone = true; });
        app.saveState();
    }
    // Installs made before the entry existed get it, and a self-updated copy corrects its version.
    if (system.refreshUninstallEntry)
        system.refreshUninstallEntry(installed);
}

// Copies this executable into the install folder and starts the copy. True when the copy runs and takes over.
// When it does not start, the install is undone: a previous copy goes back under the installed name, or on
// a first install the Run value goes, so that nothing names an executable that does not run.
bool installAndStart(core::App& app, const SelfSystem& system, const std::string& current,
                     const std::string& installed) {
    (void)platform::makeDirs(installDir(), 0755);
    const Result<std::string> bytes = platform::readFile(current);
    if (!bytes.ok()) {
        app.logf("installation de l'app impossible : %v", bytes.error());
        return false;
    }
    const Result<std::string> aside = replaceExecutable(installed, bytes.value());
    if (!aside.ok()) {
        app.logf("installation de l'app impossible : %v", aside.error());
        return false;
    }
    // An uninstall whose folder removal waits for the next logon would remove this install then.
    cancelPendingRemoval();
    const core::State before = app.readState();
    const bool shortcuts = system.createShortcuts(installed).ok();
    app.editState([&](core::State& s) {
        if (shortcuts)
            s.ShortcutsDone = true;
        s.InstalledVersion = system.version;
        s.WelcomePending = true;
    });
    system.setAutostartPath(true, installed);
    app.saveState();
    app.logf("app installée dans %s (raccourcis Bureau + menu Démarrer, lancement avec Windows)",
             installDir());
    const Status started = system.start(installed);
    if (started.ok()) {
        // Only a copy that runs gets its entry in Settings > Apps.
        if (system.refreshUninstallEntry)
            system.refreshUninstallEntry(installed);
        return true;
    }

    const Status restored = restoreExecutable(installed, aside.value());
    if (aside.value().empty())
        system.setAutostartPath(false, installed);
    app.editState([&](core::State& s) {
        s.InstalledVersion = before.InstalledVersion;
        s.WelcomePending = before.WelcomePending;
    });
    app.saveState();
    app.logf("installation de l'app impossible : %v", rollbackError(started.error(), restored));
    return false;
}

bool installOrHandOver(core::App& app, const SelfSystem& system, const std::string& current) {
    const std::string installed = installedExe();
    if (isInstalledCopy(current, installed, system.resolve)) {
        settleInstalledCopy(app, system, installed);
        return false;
    }
    if (!platform::getEnv("TOLVARIN_NO_INSTALL").empty())
        return false;

    // An installed copy as new as this one takes over. When it does not start (a damaged or blocked file),
    // this copy installs itself over it, so that downloading the program again always repairs the install.
    const std::string recorded = app.readState(&core::State::InstalledVersion);
    if (platform::fileInfo(installed).ok() && !recorded.empty() &&
        !install::newer(system.version, recorded) && system.start(installed).ok())
        return true;
    return installAndStart(app, system, current, installed);
}
} // namespace

bool ensureInstalled(core::App& app, const SelfSystem& system) {
    if (!system.selfManaged)
        return false;
    const std::string current = system.currentExe();
    if (installOrHandOver(app, system, current))
        return true;
    // This process goes on: it runs in its own folder (the install folder for the installed copy), never in
    // the one it was started from (Downloads, a USB stick), which it would keep in use for the whole session.
    // A relative install folder (no LOCALAPPDATA) names the install only from the current folder, which then
    // stays as it is.
    const std::string folder = folderToRunIn(current);
    if (!folder.empty() && platform::isAbsoluteProgramPath(installDir(), platform::hostPathRules()))
        system.enterFolder(folder);
    return false;
}

} // namespace tolvarin::selfinstall
