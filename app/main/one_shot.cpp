#include "main/one_shot.h"

#include "install/forever_clients.h"
#include "install/toc_version.h"
#include "main/app.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "wow/clients.h"
#include "wow/dev_link.h"

void runOneShot(App& app) {
    // From here on every log line of the run goes to standard output; no background task exists yet.
    app.log = Logger::toStdout();

    const std::string wowDir = app.readState().WowDir;
    for (const Client& client : findClients(wowDir))
        platform::writeStdout(format("client : %s (%d fichier(s) Tolvarin.lua, dev=%v)\n", client.Dir,
                                     savedFiles(client).size(), isDevLink(client.Addon)));
    for (const std::string& folder : foreverClients(wowDir))
        platform::writeStdout(format("client Forever : %s (Tolvarin %q)\n", folder,
                                     tocVersion(joinPath(folder, "Interface", "AddOns", "Tolvarin"))));
}
