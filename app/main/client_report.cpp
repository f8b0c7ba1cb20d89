/*
 * Builds the discovery text in two passes over the same game folder, appending a line per client
 * found, so the ordinary clients come before the forever ones.
 */
#include "main/client_report.h"

#include "base/format.h"
#include "platform/os/paths.h"
#include "wow/clients.h"
#include "wow/dev_link.h"
#include "wow/forever_clients.h"
#include "wow/toc_version.h"

namespace tolvarin::main {

std::string clientReport(const std::string& wowDir) {
    std::string report;
    for (const wow::Client& client : wow::findClients(wowDir))
        report += base::format("client : %s (%d fichier(s) Tolvarin.lua, dev=%v)\n", client.Dir,
                               wow::savedFiles(client).size(), wow::isDevLink(client.Addon));
    // A forever client is only a folder path here, so its addon folder is joined by hand.
    for (const std::string& folder : wow::foreverClients(wowDir))
        report +=
            base::format("client Forever : %s (Tolvarin %q)\n", folder,
                         wow::tocVersion(platform::joinPath(folder, "Interface", "AddOns", "Tolvarin")));
    return report;
}

} // namespace tolvarin::main
