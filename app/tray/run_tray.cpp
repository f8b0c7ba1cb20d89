#include "tray/run_tray.h"

#include "base/quit_signal.h"
#include "core/app.h"
#include "core/language.h"
#include "core/version.h"
#include "platform/crash/crash_dump.h"
#include "platform/processes/self_path.h"
#include "selfinstall/install_paths.h"
#include "selfinstall/second_start.h"
#include "sync/mark_installed.h"
#include "tasks/sync_once.h"
#include "tray/texts.h"
#include "welcome/welcome.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tolvarin::tray {

namespace {
void startDetachedTask(std::function<void()> task) {
    try {
        std::thread([task = std::move(task)] {
            platform::reserveCrashStack();
            task();
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be made: the task is missing, the tray still serves its menu.
    }
}

[[noreturn]] void waitForever() {
    std::mutex mu;
    std::condition_variable never;
    std::unique_lock lock(mu);
    for (;;)
        never.wait(lock);
}

// The defaults of the hooks left empty.
void fillHooks(const core::App& app, platform::TrayHost& host, TrayHooks& hooks) {
    if (!hooks.startTask)
        hooks.startTask = startDetachedTask;
    if (!hooks.loop.sync)
        hooks.loop.sync = tasks::syncOnce;
    if (!hooks.loop.welcomeStart)
        hooks.loop.welcomeStart = [language = app.language] { welcome::welcomeStart(language); };
    if (!hooks.loop.welcomeDone)
        hooks.loop.welcomeDone = welcome::welcomeDone;
    if (!hooks.loop.selfUpdate)
        hooks.loop.selfUpdate = hooks.selfUpdate;
    hooks.loop.exitProcess = [&host, end = std::move(hooks.loop.exitProcess)](int status) {
        // A new copy is taking over: no dead icon may stay beside its own.
        host.removeIconNow(kIconRemovalBound);
        end(status);
    };
    if (!hooks.watch.sync)
        hooks.watch.sync = tasks::syncOnce;
    if (!hooks.waitWithoutTray)
        hooks.waitWithoutTray = waitForever;
}

// The tray's window could not be made: the schedule and the game watcher run all the same, with nothing to
// refresh, and the main thread waits while they work.
void runWithoutTray(core::App& app, platform::TrayHost& host, TrayHooks hooks) {
    fillHooks(app, host, hooks);
    const std::function<void()> refresh = [] {};
    hooks.startTask(
        [&app, refresh, loopHooks = std::move(hooks.loop)] { tasks::loop(app, refresh, loopHooks); });
    hooks.startTask(
        [&app, refresh, watchHooks = std::move(hooks.watch)] { tasks::watchGame(app, refresh, watchHooks); });
    hooks.waitWithoutTray();
}
} // namespace

selfinstall::SelfSystem handOverSystem(selfinstall::SelfSystem system, HandOver& handOver) {
    system.start = [&handOver, start = std::move(system.start)](const std::string& exe) {
        handOver.begin();
        Status started = start ? start(exe) : Status(Error{"pas de démarrage"});
        if (!started.ok())
            handOver.cancel();
        return started;
    };
    return system;
}

std::string alreadyRunningText(core::Language language) {
    return std::string(text(TextId::AlreadyRunning, language));
}

void answerNote(platform::TrayHost& host, const std::string& note, bool handingOver,
                core::Language language) {
    switch (selfinstall::answerSecondStart(note, handingOver, core::appVersion, selfinstall::installedExe(),
                                           platform::resolvedPath, selfinstall::hostSystem().runningDigest(),
                                           selfinstall::fileDigest)) {
    case selfinstall::SecondStartAnswer::StepAside:
        host.quit();
        break;
    case selfinstall::SecondStartAnswer::ShowBalloon:
        host.showBalloon(kBalloonTitle, alreadyRunningText(language));
        break;
    case selfinstall::SecondStartAnswer::Ignore:
        break;
    }
}

TrayMenu& onReady(core::App& app, platform::TrayHost& host, TrayHooks hooks) {
    fillHooks(app, host, hooks);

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
    // A sync waiting for a held folder or another copy's lock gives up now: the exit never waits for it.
    base::requestQuit();
    sync::markInstalled(app, sync::Presence::Stopped);
    app.logf("arrêt");
}

int runTray(core::App& app, platform::TrayHost& host, TrayHooks hooks) {
    host.onNote([&app, &host, handOver = hooks.handOver](const std::string& note) {
        answerNote(host, note, handOver && handOver->underway(), app.language);
    });
    // Taken by onReady when the tray starts, or by the road without a tray when it cannot.
    auto shared = std::make_shared<TrayHooks>(std::move(hooks));
    const Status ran = host.run([&app, &host, shared] { onReady(app, host, std::move(*shared)); },
                                [&app] { exitStep(app); });
    if (!ran.ok()) {
        app.logf("icône de notification impossible, synchronisation sans menu : %v", ran.error());
        runWithoutTray(app, host, std::move(*shared));
    }
    return 0;
}

int runTray(core::App& app, std::function<bool(core::App&, const selfinstall::SelfSystem&)> selfUpdate) {
    // Never destroyed: the background tasks use them until the process ends.
    platform::TrayHost* host = new platform::TrayHost;
    HandOver* handOver = new HandOver;
    TrayHooks hooks;
    hooks.handOver = handOver;
    hooks.selfUpdate = [update = std::move(selfUpdate),
                        system = handOverSystem(selfinstall::hostSystem(), *handOver)](core::App& a) {
        return update(a, system);
    };
    return runTray(app, *host, std::move(hooks));
}

} // namespace tolvarin::tray
