#include "main/tray_road.h"

#include "core/app.h"
#include "selfinstall/ensure_installed.h"
#include "selfinstall/self_update.h"
#include "selfinstall/single_instance.h"

namespace tolvarin::main {

bool prepareTrayRoad(core::App& app) {
    if (selfinstall::ensureInstalled(app))
        return false;
    if (!selfinstall::singleInstance(app.dir))
        return false;
    // The running image is hashed now, before any later update can put other bytes under its name.
    selfinstall::takeRunningDigest();
    return !selfinstall::selfUpdate(app);
}

} // namespace tolvarin::main
