// Entry point of TolvarinApp: options, the application object, then the one-shot or the tray road.
#include "core/app.h"
#include "core/build_settings.h"
#include "core/crash_files.h"
#include "core/language.h"
#include "core/version.h"
#include "main/crash_switch.h"
#include "main/elevated_start.h"
#include "main/one_shot.h"
#include "main/options.h"
#include "main/startup.h"
#include "main/tray_road.h"
#include "platform/crash/crash_dump.h"
#include "platform/env/console.h"
#include "platform/processes/args.h"
#include "platform/processes/process_exit.h"
#include "platform/processes/self_path.h"
#include "selfinstall/folder_remover.h"
#include "selfinstall/self_update.h"
#include "selfinstall/uninstall.h"
#include "tray/run_tray.h"
#include "welcome/dialog.h"

using namespace tolvarin;

int main(int argc, char** argv) {
    main::initProcessValues();
    const core::Language language = core::systemLanguage();

    // Only a program that installs itself can uninstall itself.
    const bool offerUninstall = platform::selfInstallSupported();
    const std::vector<std::string> arguments = platform::commandLineArgs(argc, argv);
    // The uninstall's temporary copy, which removes the install folder's files: no option parsing, no data
    // folder, no window; it checks its own arguments.
    if (offerUninstall && selfinstall::isRemoverCall(arguments))
        return selfinstall::runRemover(arguments);
    const main::ParseOutcome parsed = main::parseOptions(arguments, core::build::apiBase, offerUninstall);
    if (parsed.kind == main::ParseOutcome::Kind::Help) {
        platform::writeStderr(main::usageText(core::build::apiBase, offerUninstall));
        return 0;
    }
    if (parsed.kind == main::ParseOutcome::Kind::Error) {
        platform::writeStderr(parsed.errorLine + "\n" +
                              main::usageText(core::build::apiBase, offerUninstall));
        return 2;
    }
    // An elevated start hands over to the desktop's level before it leaves any trace in this profile.
    const main::ElevatedStart elevated =
        main::leaveElevation(parsed.options, arguments, main::hostElevationSystem());
    if (elevated.handedOver)
        return 0;
    if (parsed.options.uninstall) {
        // Before the application object: the data folder it would open is about to go.
        (void)selfinstall::uninstall(selfinstall::hostUninstallSystem(
            language, welcome::askYesNo, [](std::string_view title, std::string_view text) {
                welcome::showDialog(title, text, welcome::DialogKind::Warning);
            }));
        return 0;
    }

    // As early as the data folder is known, on both roads; the dumps of a previous run are noted once the
    // log is open.
    const Status crashHandler =
        platform::installCrashDump(core::crashFolder(core::dataDir()), core::kDumpProgram, core::appVersion);
    std::unique_ptr<core::App> app = core::newApp(parsed.options.api);
    app->language = language;
    app->logf("Tolvarin app %s démarrée", core::appVersion);
    if (!elevated.logLine.empty())
        app->logf("%s", elevated.logLine);
    if (!crashHandler.ok())
        app->logf("vidage de plantage impossible : %v", crashHandler.error());
    core::notePreviousCrashes(*app);

    if (parsed.options.once) {
        main::runOneShot(*app);
        return 0;
    }
    // The tray road: self-install, single instance, then the tray on this thread until the player quits;
    // the schedule checks for a newer build once the icon is shown, and every hour.
    if (!main::prepareTrayRoad(*app))
        return 0;
    const int status = tray::runTray(*app, [](core::App& a, const selfinstall::SelfSystem& s) {
        // The schedule's first check runs once the icon is shown.
        main::crashIfAsked();
        return selfinstall::selfUpdate(a, s);
    });
    // The background tasks are never joined: the process ends here, whatever they are doing.
    platform::exitProcessNow(status);
}
