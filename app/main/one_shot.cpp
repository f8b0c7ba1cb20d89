#include "main/one_shot.h"

#include "core/app.h"
#include "main/client_report.h"
#include "platform/env/console.h"
#include "tasks/sync_once.h"

namespace tolvarin::main {

void runOneShot(core::App& app) {
    // From here on every log line of the run goes to standard output; no background task exists yet.
    app.log = core::Logger::toStdout();

    platform::writeStdout(clientReport(app.readState(&core::State::WowDir)));

    tasks::syncOnce(app, tasks::SyncKind::Full);
}

} // namespace tolvarin::main
