/*
 * Holds the wording of the first-run boxes as one constant table, French before English in each
 * row, and looks it up by id and language. The report is made by joining several of these texts,
 * so their spaces and line breaks are part of its layout.
 */
#include "welcome/texts.h"

namespace tolvarin::welcome {

namespace {
using Row = core::TextRow<TextId>;

// AddonMissing brings its own indent and newline to match the lines that addonLine builds.
// NoForeverClient and Checklist end with a blank line because the next text is appended straight
// after them, while DetailsInLog and AllSet close the report and need none.
constexpr Row kTexts[] = {
    {TextId::Greeting,
     "Tolvarin est installé !\n\n"
     "Il prépare maintenant ton jeu : téléchargement de Questie et de l'addon Tolvarin (1 à 2 minutes selon "
     "ta connexion).\n\n"
     "Une fenêtre te préviendra quand tout sera prêt.",
     "Tolvarin is installed!\n\n"
     "It is now setting up your game: downloading Questie and the Tolvarin addon (1 to 2 minutes depending "
     "on your connection).\n\n"
     "A window will tell you when everything is ready."},
    {TextId::AddonMissing, "   ✘ %s : pas encore installé (nouvel essai automatique)\n",
     "   ✘ %s: not installed yet (will retry automatically)\n"},
    {TextId::NoForeverClient,
     "⚠ WoW Forever n'a pas été trouvé sur ce PC.\n"
     "Installe le jeu avec Battle.net : Tolvarin installera l'addon tout seul dès qu'il le trouvera.\n\n",
     "⚠ WoW Forever was not found on this PC.\n"
     "Install the game with Battle.net: Tolvarin will install the addon by itself as soon as it finds "
     "it.\n\n"},
    {TextId::Checklist,
     "✔ Raccourci « Tolvarin » sur le Bureau et dans le menu Démarrer\n"
     "✔ Démarre avec Windows et se met à jour tout seul\n"
     "✔ Icône près de l'horloge (clic droit pour le menu)\n\n",
     "✔ \"Tolvarin\" shortcut on the desktop and in the Start menu\n"
     "✔ Starts with Windows and updates itself\n"
     "✔ Icon near the clock (right-click for the menu)\n\n"},
    {TextId::DetailsInLog, "Le détail est dans le menu de l'icône > Voir le journal.",
     "Details: icon menu > Show log."},
    {TextId::AllSet, "Tout est prêt : lance WoW Forever et bon pex !",
     "All set: start WoW Forever and happy leveling!"},
    {TextId::ReportTitle, "Tolvarin est prêt", "Tolvarin is ready"},
};
// A new id needs its row at the same position, or the build stops here.
static_assert(core::indexedByIds(kTexts, TextId::Count), "one row per id, in the order of the ids");
} // namespace

std::string_view text(TextId id, core::Language language) {
    return core::textIn(kTexts, id, language);
}

} // namespace tolvarin::welcome
