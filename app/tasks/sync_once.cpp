#include "tasks/sync_once.h"

#include "core/app.h"
#include "install/addon_backups.h"
#include "install/install_addon.h"
#include "questie/update_questie.h"
#include "sync/mark_installed.h"
#include "sync/update_data.h"
#include "sync/upload.h"

#include <mutex>

namespace tolvarin::tasks {

void syncOnce(core::App& app, SyncKind kind) {
    // Held for the whole sync and released on every way out.
    std::lock_guard lock(app.mu);
    app.forgetBusyClients();
    // An addon whose swap was interrupted gets its old copy back before anything else looks at it.
    if (kind == SyncKind::Full)
        install::restoreClientBackups(app);

    // The upload and the presence file log their own failures.
    sync::uploadAll(app);
    sync::markInstalled(app, sync::Presence::Running);
    if (kind != SyncKind::Full)
        return;

    if (Status failed = questie::updateQuestie(app, questie::QuestieCheck::WhenDue); !failed.ok())
        app.logf("Questie : %v", failed.error());
    if (Status failed = install::installAddon(app); !failed.ok())
        app.logf("installation de l'addon : %v", failed.error());

    sync::markInstalled(app, sync::Presence::Running);
    if (Status failed = sync::updateData(app); !failed.ok())
        app.logf("données du jour : %v", failed.error());
}

} // namespace tolvarin::tasks
