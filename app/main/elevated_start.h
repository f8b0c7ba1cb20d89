#pragma once
// An elevated start ("Run as administrator", or an administrator's password typed into a standard account's
// prompt) would run the tray in the administrator's rights, where later normal starts cannot reach it, and
// with an administrator's password in that administrator's profile. Such a start asks the desktop's shell to
// start the program again at the desktop's level, as the logged-on user, with the same arguments, and ends;
// it does so before the crash handler, the data folder or the application object exist.
#include "base/error.h"
#include "main/options.h"
#include "platform/shell/elevation.h"

#include <functional>
#include <string>
#include <vector>

namespace tolvarin::main {

// The road a start takes: the one-shot road writes to its console, which a start by the shell would lose.
enum class StartRoad { Tray, Uninstall, Once };
StartRoad startRoad(const Options& options);

// Whether a start hands over to the desktop: only the full half of a split token on the tray or the
// uninstall road, and only when the desktop's shell is there, is known to run unelevated and would start
// the program unelevated (an elevated shell, or the program's "Run as administrator" setting, would start it
// elevated again, and again). The shell's start reports no failure, so the choice is made before asking it.
bool handsOverToDesktop(StartRoad road, platform::Elevation elevation, platform::DesktopShell shell);

// What the hand-over asks of the system; tests stand in for it. The program uses hostElevationSystem().
struct ElevationSystem {
    std::function<platform::Elevation()> elevation;
    // The running executable; empty when unknown.
    std::function<std::string()> currentExe;
    // The desktop's shell as it would start that executable.
    std::function<platform::DesktopShell(const std::string& exe)> shell;
    std::function<Status(const std::string& exe, const std::vector<std::string>& arguments)>
        startThroughDesktop;
};
const ElevationSystem& hostElevationSystem();

struct ElevatedStart {
    // True when a copy has been handed to the desktop: this process ends now, with status 0.
    bool handedOver = false;
    // For an elevated start that goes on although a desktop is there: why, as a log line for the
    // application object's log once it is open (the log does not exist yet); empty otherwise.
    std::string logLine;
};

// The step right after the options are read. `arguments` are the command line's arguments after the
// program's name, passed on unchanged.
ElevatedStart leaveElevation(const Options& options, const std::vector<std::string>& arguments,
                             const ElevationSystem& system);

} // namespace tolvarin::main
