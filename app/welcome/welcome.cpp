#include "welcome/welcome.h"

#include "core/app.h"
#include "core/language.h"
#include "platform/os/paths.h"
#include "questie/addon_version.h"
#include "welcome/dialog.h"
#include "wow/forever_clients.h"
#include "wow/toc_version.h"

#include <system_error>
#include <thread>

namespace tolvarin::welcome {

std::string greetingText(core::Language language) {
    if (language == core::Language::French)
        return "Tolvarin est installé !\n\nIl prépare maintenant ton jeu : téléchargement de Questie et de "
               "l'addon Tolvarin (1 à 2 minutes selon ta connexion).\n\nUne fenêtre te préviendra quand tout "
               "sera prêt.";
    return "Tolvarin is installed!\n\nIt is now setting up your game: downloading Questie and the Tolvarin "
           "addon (1 to 2 minutes depending on your connection).\n\nA window will tell you when everything "
           "is "
           "ready.";
}

void welcomeStart(core::Language language) {
    try {
        std::thread([text = greetingText(language)] {
            showDialog("Tolvarin", text, DialogKind::Information);
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be made: the greeting is skipped rather than holding up the first sync.
    }
}

void addonLine(Report& report, std::string_view name, std::string_view version, core::Language language) {
    if (version.empty()) {
        report.warn = true;
        report.text += "   ✘ ";
        report.text += name;
        report.text += language == core::Language::French
                           ? " : pas encore installé (nouvel essai automatique)\n"
                           : ": not installed yet (will retry automatically)\n";
        return;
    }
    if (version.front() == 'v')
        version.remove_prefix(1);
    report.text += "   ✔ ";
    report.text += name;
    report.text += ' ';
    report.text += version;
    report.text += '\n';
}

Report welcomeReport(const std::string& wowDir, core::Language language) {
    const bool inFrench = language == core::Language::French;
    Report report;
    const std::vector<std::string> clients = wow::foreverClients(wowDir);
    if (clients.empty()) {
        report.warn = true;
        report.text += inFrench
                           ? "⚠ WoW Forever n'a pas été trouvé sur ce PC.\nInstalle le jeu avec Battle.net : "
                             "Tolvarin installera l'addon tout seul dès qu'il le trouvera.\n\n"
                           : "⚠ WoW Forever was not found on this PC.\nInstall the game with Battle.net: "
                             "Tolvarin will install the addon by itself as soon as it finds it.\n\n";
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
    report.text +=
        inFrench ? "✔ Raccourci « Tolvarin » sur le Bureau et dans le menu Démarrer\n✔ Démarre avec "
                   "Windows et se met à jour tout seul\n✔ Icône près de l'horloge (clic droit pour le "
                   "menu)\n\n"
                 : "✔ \"Tolvarin\" shortcut on the desktop and in the Start menu\n✔ Starts with Windows "
                   "and updates itself\n✔ Icon near the clock (right-click for the menu)\n\n";
    if (report.warn)
        report.text += inFrench ? "Le détail est dans le menu de l'icône > Voir le journal."
                                : "Details: icon menu > Show log.";
    else
        report.text += inFrench ? "Tout est prêt : lance WoW Forever et bon pex !"
                                : "All set: start WoW Forever and happy leveling!";
    return report;
}

std::string reportTitle(core::Language language) {
    return language == core::Language::French ? "Tolvarin est prêt" : "Tolvarin is ready";
}

void welcomeDone(core::App& app) {
    const Report report = welcomeReport(app.readState(&core::State::WowDir), app.language);
    showDialog(reportTitle(app.language), report.text,
               report.warn ? DialogKind::Warning : DialogKind::Information);
}

} // namespace tolvarin::welcome
