#include "tasks/sync_once.h"

#include "install/install_addon.h"
#include "core/app.h"
#include "questie/update_questie.h"
#include "sync/mark_installed.h"
#include "sync/update_data.h"
#include "sync/upload.h"

#include <mutex>

void syncOnce(App& app, bool full) {
    // Held for the whole sync and released on every way out.
    std::lock_guard lock(app.mu);

    // The upload and the presence file log their own failures.
    uploadAll(app);
    markInstalled(app, true);
    if (!full)
        return;

    if (Status failed = updateQuestie(app, false))
        app.logf("Questie : %v", *failed);
    if (Status failed = installAddon(app))
        app.logf("installation de l'addon : %v", *failed);

    markInstalled(app, true);
    if (Status failed = updateData(app))
        app.logf("données du jour : %v", *failed);
}
