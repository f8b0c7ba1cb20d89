#include "tray/run_tray.h"

#include "core/app.h"
#include "platform/process_exit.h"
#include "sync/mark_installed.h"
#include "tasks/sync_once.h"
#include "welcome/welcome.h"

#include <system_error>
#include <thread>

namespace tolvarin::tray {

namespace {
void startDetachedTask(std::function<void()> task) {
    try {
        std::thread(std::move(task)).detach();
    } catch (const std::system_error&) {
        // No thread could be made: the task is missing, the tray still serves its menu.
    }
}
} // namespace

TrayMenu& onReady(core::App& app, platform::TrayHost& host, TrayHooks hooks) {
    if (!hooks.startTask)
        hooks.startTask = startDetachedTask;
    if (!hooks.loop.sync)
        hooks.loop.sync = tasks::syncOnce;
    if (!hooks.loop.welcomeStart)
        hooks.loop.welcomeStart = welcome::welcomeStart;
    if (!hooks.loop.welcomeDone)
        hooks.loop.welcomeDone = welcome::welcomeDone;
    if (!hooks.loop.selfUpdate)
        hooks.loop.selfUpdate = hooks.selfUpdate;
    hooks.loop.exitProcess = [&host, end = std::move(hooks.loop.exitProcess)](int status) {
        // A new copy is taking over: no dead icon may stay beside its own.
        host.removeIconNow(kIconRemovalBound);
        if (end)
            end(status);
        else
            platform::exitProcessNow(status);
    };
    if (!hooks.watch.sync)
        hooks.watch.sync = tasks::syncOnce;

    // Never destroyed: the tasks below use it until the process ends.
    TrayMenu* menu = new TrayMenu(app, host, std::move(hooks.menu));
    menu->build();
    menu->refresh();
    const std::function<void()> refresh = [menu] { menu->refresh(); };
    hooks.startTask(
        [&app, refresh, loopHooks = std::move(hooks.loop)] { tasks::loop(app, refresh, loopHooks); });
    hooks.startTask(
        [&app, refresh, watchHooks = std::move(hooks.watch)] { tasks::watchGame(app, refresh, watchHooks); });
    hooks.startTask([menu] { menu->menuLoop(); });
    return *menu;
}

void exitStep(core::App& app) {
    sync::markInstalled(app, false);
    app.logf("arrêt");
}

int runTray(core::App& app, std::function<bool(core::App&)> selfUpdate) {
    // Never destroyed: the background tasks call it until the process ends.
    platform::TrayHost* host = new platform::TrayHost;
    TrayHooks hooks;
    hooks.selfUpdate = std::move(selfUpdate);
    host->run([&app, host, hooks = std::move(hooks)]() mutable { onReady(app, *host, std::move(hooks)); },
              [&app] { exitStep(app); });
    return 0;
}

} // namespace tolvarin::tray
