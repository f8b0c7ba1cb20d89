#include "main/tray_road.h"

#include "core/app.h"
#include "selfinstall/ensure_installed.h"
#include "selfinstall/self_system.h"
#include "selfinstall/single_instance.h"

namespace tolvarin::main {

bool prepareTrayRoad(core::App& app) {
    if (selfinstall::ensureInstalled(app))
        return false;
    if (!selfinstall::singleInstance(app.dir))
        return false;
    // The running image is hashed now, before any update can put other bytes under its name. The update
    // check itself waits for the tray (the schedule's first step): the icon must not wait for the network.
    selfinstall::takeRunningDigest();
    return true;
}

} // namespace tolvarin::main
