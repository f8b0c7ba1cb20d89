/*
 * Shows two boxes around the first sync: a greeting that doesn't hold up its caller, and a report
 * that blocks until it is closed. The report is built client by client through addonLine, and a
 * single warning flag gathered on the way decides both its last sentence and its icon.
 */
#include "welcome/welcome.h"

#include "base/format.h"
#include "core/app.h"
#include "core/language.h"
#include "platform/os/paths.h"
#include "questie/addon_version.h"
#include "welcome/dialog.h"
#include "welcome/texts.h"
#include "wow/forever_clients.h"
#include "wow/toc_version.h"

#include <system_error>
#include <thread>

namespace tolvarin::welcome {

std::string greetingText(core::Language language) {
    return std::string(text(TextId::Greeting, language));
}

void welcomeStart(core::Language language) {
    try {
        // showDialog blocks until the box is closed, hence the separate thread. The closure owns
        // its copy of the text, so nothing of the caller's has to outlive this call.
        std::thread([greeting = greetingText(language)] {
            showDialog("Tolvarin", greeting, DialogKind::Information);
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be made: the greeting is skipped rather than holding up the first sync.
    }
}

void addonLine(Report& report, std::string_view name, std::string_view version, core::Language language) {
    if (version.empty()) {
        report.warn = true;
        report.text += base::format(text(TextId::AddonMissing, language), name);
        return;
    }
    // The empty case has returned above, so front() has a character to read. "v1.4.2" is shown as
    // "1.4.2"; only the local view shrinks, not the caller's string.
    if (version.front() == 'v')
        version.remove_prefix(1);
    report.text += "   ✔ ";
    report.text += name;
    report.text += ' ';
    report.text += version;
    report.text += '\n';
}

Report welcomeReport(const std::string& wowDir, core::Language language) {
    Report report;
    const std::vector<std::string> clients = wow::foreverClients(wowDir);
    // With no client the loop below does not run, and the report is this notice, the checklist and
    // the pointer to the log.
    if (clients.empty()) {
        report.warn = true;
        report.text += text(TextId::NoForeverClient, language);
    }
    for (const std::string& client : clients) {
        const std::string addons = platform::joinPath(client, "Interface", "AddOns");
        const std::string guide = wow::tocVersion(platform::joinPath(addons, "Tolvarin"));
        const std::string questie = questie::addonVersion(platform::joinPath(addons, "Questie"));
        const std::string questieDb = questie::addonVersion(platform::joinPath(addons, "QuestieDB"));
        report.text += client;
        report.text += '\n';
        addonLine(report, "Tolvarin", guide, language);
        addonLine(report, "Questie", questie, language);
        addonLine(report, "QuestieDB", questieDb, language);
        report.text += '\n';
    }
    report.text += text(TextId::Checklist, language);
    // The flag is never cleared, so it must be read after the last client: one addon missing from
    // one of two clients is enough to replace AllSet.
    report.text += text(report.warn ? TextId::DetailsInLog : TextId::AllSet, language);
    return report;
}

std::string reportTitle(core::Language language) {
    return std::string(text(TextId::ReportTitle, language));
}

void welcomeDone(core::App& app) {
    const Report report = welcomeReport(app.readState(&core::State::WowDir), app.language);
    showDialog(reportTitle(app.language), report.text,
               report.warn ? DialogKind::Warning : DialogKind::Information);
}

} // namespace tolvarin::welcome
