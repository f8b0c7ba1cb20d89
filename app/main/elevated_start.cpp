/*
 * Decides whether an elevated start should be replaced by one at the desktop's level, and asks for
 * it. leaveElevation picks the road, then queries the system through the ElevationSystem's
 * functions, leaving at the first answer that settles the matter. An empty result means carry on
 * silently, a log line means carry on and say why, and handedOver means the caller must end this
 * process.
 */
#include "main/elevated_start.h"

#include "base/format.h"
#include "platform/processes/self_path.h"

namespace tolvarin::main {

StartRoad startRoad(const Options& options) {
    // Uninstall wins when both flags are set, so such a start can still be handed over.
    if (options.uninstall)
        return StartRoad::Uninstall;
    return options.once ? StartRoad::Once : StartRoad::Tray;
}

bool handsOverToDesktop(StartRoad road, platform::Elevation elevation, platform::DesktopShell shell) {
    return road != StartRoad::Once && elevation == platform::Elevation::Full &&
           shell == platform::DesktopShell::Unelevated;
}

const ElevationSystem& hostElevationSystem() {
    static const ElevationSystem system{
        .elevation = platform::processElevation,
        .currentExe = platform::currentExe,
        .shell = platform::desktopShell,
        .startThroughDesktop = platform::startThroughDesktop,
    };
    return system;
}

namespace {
const char* whyNot(platform::DesktopShell shell) {
    switch (shell) {
    case platform::DesktopShell::Elevated:
        return "le bureau tourne lui aussi en administrateur";
    case platform::DesktopShell::Unreadable:
        return "niveau du bureau illisible";
    case platform::DesktopShell::ElevatesProgram:
        return "l'app est réglée pour démarrer en administrateur";
    // Neither needs a reason: leaveElevation returns earlier on Absent, and Unelevated passes
    // handsOverToDesktop there.
    case platform::DesktopShell::Absent:
    case platform::DesktopShell::Unelevated:
        break;
    }
    return "";
}

std::string goesOn(std::string_view why) {
    return base::format("démarrée en administrateur, sans relance par le bureau : %s", why);
}
} // namespace

ElevatedStart leaveElevation(const Options& options, const std::vector<std::string>& arguments,
                             const ElevationSystem& system) {
    const StartRoad road = startRoad(options);
    // The one-shot road asks nothing of the system: it stays as it is, elevated or not.
    if (road == StartRoad::Once)
        return {};
    const platform::Elevation elevation = system.elevation();
    if (elevation != platform::Elevation::Full)
        return {};
    const std::string exe = system.currentExe();
    const platform::DesktopShell shell = system.shell(exe);
    // No desktop to hand over to (a session without Explorer; Wine, whose processes all hold an
    // administrator's token): the start is the ordinary one.
    if (shell == platform::DesktopShell::Absent)
        return {};
    // Road and elevation are already settled, so a refusal here comes from the shell's state
    // alone, which is all whyNot looks at.
    if (!handsOverToDesktop(road, elevation, shell))
        return {.logLine = goesOn(whyNot(shell))};
    // Tested after the shell, so an unknown path is logged only when a hand-over was otherwise
    // due.
    if (exe.empty())
        return {.logLine = goesOn("chemin de l'exécutable inconnu")};
    const Status started = system.startThroughDesktop(exe, arguments);
    if (!started.ok())
        return {.logLine = goesOn(started.error().message)};
    return {.handedOver = true, .logLine = {}};
}

} // namespace tolvarin::main
