#include "main/sync.h"

#include "main/app.h"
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

    // The Questie updater ("Questie : %v") and then the guide addon installer ("installation de l'addon :
    // %v") run here, in that order.

    markInstalled(app, true);
    if (Status failed = updateData(app))
        app.logf("données du jour : %v", *failed);
}
