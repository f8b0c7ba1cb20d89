#include "main/client_report.h"

#include "wow/forever_clients.h"
#include "wow/toc_version.h"
#include "base/format.h"
#include "platform/paths.h"
#include "wow/clients.h"
#include "wow/dev_link.h"

std::string clientReport(const std::string& wowDir) {
    std::string report;
    for (const Client& client : findClients(wowDir))
        report += format("client : %s (%d fichier(s) Tolvarin.lua, dev=%v)\n", client.Dir,
                         savedFiles(client).size(), isDevLink(client.Addon));
    for (const std::string& folder : foreverClients(wowDir))
        report += format("client Forever : %s (Tolvarin %q)\n", folder,
                         tocVersion(joinPath(folder, "Interface", "AddOns", "Tolvarin")));
    return report;
}
