#include "selfinstall/ensure_installed.h"

#include "core/app.h"
#include "install/version_order.h"
#include "platform/env.h"
#include "platform/file_info.h"
#include "platform/files.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/replace_exe.h"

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
}
} // namespace

bool ensureInstalled(core::App& app, const SelfSystem& system) {
    if (!system.selfManaged)
        return false;
    const std::string current = system.currentExe();
    const std::string installed = installedExe();
    if (isInstalledCopy(current, installed, system.resolve)) {
        settleInstalledCopy(app, system, installed);
        return false;
    }
    if (!platform::getEnv("TOLVARIN_NO_INSTALL").empty())
        return false;

    // An installed copy as new as this one takes over. When it cannot even be started (a damaged file), this
    // copy installs itself over it, so that downloading the program again always repairs the install.
    const std::string recorded = app.readState().InstalledVersion;
    if (platform::fileInfo(installed).ok() && !recorded.empty() &&
        !install::newer(system.version, recorded) && system.start(installed).ok())
        return true;

    (void)platform::makeDirs(installDir(), 0755);
    const Result<std::string> bytes = platform::readFile(current);
    if (!bytes.ok()) {
        app.logf("installation de l'app impossible : %v", bytes.error());
        return false;
    }
    if (Status replaced = replaceExecutable(installed, bytes.value()); !replaced.ok()) {
        app.logf("installation de l'app impossible : %v", replaced.error());
        return false;
    }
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
    return system.start(installed).ok();
}

} // namespace tolvarin::selfinstall
