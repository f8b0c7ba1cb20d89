// Entry point of TolvarinApp: options, the application object, then the one-shot or the tray road.
#include "core/app.h"
#include "core/build_settings.h"
#include "main/one_shot.h"
#include "main/options.h"
#include "main/startup.h"
#include "core/version.h"
#include "platform/args.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    initProcessValues();

    const ParseOutcome parsed = parseOptions(platform::commandLineArgs(argc, argv), build::apiBase);
    if (parsed.kind == ParseOutcome::Kind::Help) {
        platform::writeStderr(usageText(build::apiBase));
        return 0;
    }
    if (parsed.kind == ParseOutcome::Kind::Error) {
        platform::writeStderr(parsed.errorLine + "\n" + usageText(build::apiBase));
        return 2;
    }

    std::unique_ptr<App> app = newApp(parsed.options.api);
    app->logf("Tolvarin app %s démarrée", appVersion);

    if (parsed.options.once)
        runOneShot(*app);
    // The tray road (self-install, single instance, self-update, tray) is connected as those parts land.
    return 0;
}
