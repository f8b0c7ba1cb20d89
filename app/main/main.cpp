// Entry point of TolvarinApp: options, the application object, then the one-shot or the tray road.
#include "core/app.h"
#include "core/build_settings.h"
#include "main/one_shot.h"
#include "main/options.h"
#include "main/startup.h"
#include "core/version.h"
#include "platform/args.h"
#include "platform/console.h"

using namespace tolvarin;

int main(int argc, char** argv) {
    main::initProcessValues();

    const main::ParseOutcome parsed = main::parseOptions(platform::commandLineArgs(argc, argv), core::build::apiBase);
    if (parsed.kind == main::ParseOutcome::Kind::Help) {
        platform::writeStderr(main::usageText(core::build::apiBase));
        return 0;
    }
    if (parsed.kind == main::ParseOutcome::Kind::Error) {
        platform::writeStderr(parsed.errorLine + "\n" + main::usageText(core::build::apiBase));
        return 2;
    }

    std::unique_ptr<core::App> app = core::newApp(parsed.options.api);
    app->logf("Tolvarin app %s démarrée", core::appVersion);

    if (parsed.options.once)
        main::runOneShot(*app);
    // The tray road (self-install, single instance, self-update, tray) is connected as those parts land.
    return 0;
}
